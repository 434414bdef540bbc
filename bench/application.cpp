// The built program under a real X server (Xvfb), in a private session bus
// with an unlocked keyring, signed in against the service's stand-in:
// - ColdStart: from starting the process to the first rows of a cached home
//   timeline of 400 posts painted in the window, against a bare Qt program
//   showing one window with one label, started the same way and in turn
//   with it (the stand-in holds the timeline's own request back, so the rows
//   come from the cache);
// - ResidentAfterScrolling: resident memory of the running program after
//   scrolling with the mouse wheel through 2,000 posts of the home timeline
//   (pages of 100 loaded through the load-more row, every picture its own,
//   served by the stand-in), against the figure at the first show; what the
//   rest is made of comes from /proc/PID/smaps, by mapping.
// Both programs say when they have painted on the logging category
// "tepo.app.startup", which is switched on for them. Without Xvfb, a session
// bus or a keyring daemon the benchmarks are skipped.
#include "Platform/Core/Keychain.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/TimelineAnswer.h"
#include "TepoKit/Model/UserSettings.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ServiceStandIn.h"
#include "tests/support/TestEnvironment.h"

#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

extern char **environ;

namespace {

constexpr int cachedPosts = 400;
constexpr int timelinePosts = 2000;
constexpr int pageSize = 100;
// The window the application opens, and the bare program's.
constexpr int screenWidth = 1000;
constexpr int screenHeight = 760;
// Where the list sits in that window, right of the tab sidebar, and the
// height of the load-more row at its end.
constexpr int listCentreX = 540;
constexpr int loadMoreRowHeight = 46;
// A wheel notch scrolls 60 pixels: 8 of them stay within a screenful, so
// every row is shown on the way.
constexpr int notchesPerStep = 8;
// How many posts the memory benchmark scrolls through: fewer in a brief run
// (CTest's, with a small --benchmark_min_time), where only working matters.
int scrolledPosts = timelinePosts;

// Fake input through the X server's test extension, loaded at run time
// (only the libraries are installed, not their headers).
class FakeInput {
public:
    explicit FakeInput(const QByteArray &display)
    {
        m_x11 = dlopen("libX11.so.6", RTLD_NOW);
        m_xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!m_x11 || !m_xtst)
            return;
        open = reinterpret_cast<void *(*)(const char *)>(dlsym(m_x11, "XOpenDisplay"));
        close = reinterpret_cast<int (*)(void *)>(dlsym(m_x11, "XCloseDisplay"));
        sync = reinterpret_cast<int (*)(void *, int)>(dlsym(m_x11, "XSync"));
        motion = reinterpret_cast<int (*)(void *, int, int, int, unsigned long)>(dlsym(m_xtst, "XTestFakeMotionEvent"));
        button = reinterpret_cast<int (*)(void *, unsigned, int, unsigned long)>(dlsym(m_xtst, "XTestFakeButtonEvent"));
        if (open && close && sync && motion && button)
            m_display = open(display.constData());
    }
    ~FakeInput()
    {
        if (m_display)
            close(m_display);
        if (m_xtst)
            dlclose(m_xtst);
        if (m_x11)
            dlclose(m_x11);
    }
    bool isOpen() const { return m_display; }
    void moveTo(int x, int y)
    {
        motion(m_display, 0, x, y, 0);
        sync(m_display, 0);
    }
    // Button 1 is the left button, 5 the wheel turned down by one notch.
    void click(unsigned which, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            button(m_display, which, 1, 0);
            button(m_display, which, 0, 0);
        }
        sync(m_display, 0);
    }

private:
    void *m_x11 = nullptr;
    void *m_xtst = nullptr;
    void *m_display = nullptr;
    void *(*open)(const char *) = nullptr;
    int (*close)(void *) = nullptr;
    int (*sync)(void *, int) = nullptr;
    int (*motion)(void *, int, int, int, unsigned long) = nullptr;
    int (*button)(void *, unsigned, int, unsigned long) = nullptr;
};

// The stand-in's data: its accounts and users, and a home timeline of
// `timelinePosts` posts for mara cycling through the fixture posts of the
// people she follows, newest first, with ids and times of their own; every
// photo of a copy is a picture of its own (drawn by the stand-in), so the
// program decodes each one.
// Gives, for each post, whether it has a picture of its own.
QList<bool> writeServiceData(const QString &folder)
{
    const QString fixtures = TestEnvironment::sharedDir() + QStringLiteral("/service/data/");
    QDir().mkpath(folder);
    for (const char *name : {"accounts.json", "users.json", "discover-categories.json"})
        QFile::copy(fixtures + QLatin1String(name), folder + QLatin1Char('/') + QLatin1String(name));
    QFile::link(fixtures + QStringLiteral("media"), folder + QStringLiteral("/media"));

    auto read = [&](const char *name) {
        QFile file(fixtures + QLatin1String(name));
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).array();
    };
    QStringList following{QStringLiteral("mara")};
    for (const QJsonValue &user : read("users.json")) {
        if (user[QLatin1String("username")].toString() == QLatin1String("mara")) {
            for (const QJsonValue &name : user[QLatin1String("following")].toArray())
                following << name.toString();
        }
    }
    QList<QJsonObject> sources;
    for (const QJsonValue &post : read("posts.json")) {
        if (following.contains(post[QLatin1String("author")].toString()))
            sources << post.toObject();
    }
    std::sort(sources.begin(), sources.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a[QLatin1String("date_published")].toString() > b[QLatin1String("date_published")].toString();
    });

    static const QRegularExpression photo(QStringLiteral("\\{\\{base\\}\\}/media/photos/([a-z0-9-]+)\\.jpg"));
    const QDateTime newest = QDateTime::currentDateTimeUtc().addSecs(-60);
    QJsonArray posts;
    QList<bool> pictures;
    for (int i = 0; i < timelinePosts; ++i) {
        const QJsonObject &source = sources.at(i % sources.size());
        const QString id = QString::number(7000000 + 3 * (timelinePosts - i));
        QString html = source[QLatin1String("content_html")].toString();
        html.replace(photo, QStringLiteral("{{base}}/media/gen/\\1-%1-1200x800.png").arg(i));
        pictures << html.contains(QLatin1String("/media/gen/"));
        posts.append(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("author"), source[QLatin1String("author")]},
            {QStringLiteral("date_published"),
             newest.addSecs(-420LL * i).toString(Qt::ISODate).replace(QLatin1Char('Z'), QStringLiteral("+00:00"))},
            {QStringLiteral("url"), source[QLatin1String("url")].toString() + QStringLiteral("?copy=") + id},
            {QStringLiteral("content_html"), html},
        });
    }
    QFile out(folder + QStringLiteral("/posts.json"));
    out.open(QIODevice::WriteOnly);
    out.write(QJsonDocument(posts).toJson(QJsonDocument::Compact));
    return pictures;
}

// A private desktop for the programs: the X server, a session bus with an
// unlocked keyring holding mara's token, the stand-in, and settings that point
// the program at it. The user folders are this process's own (isolated in
// main), so what it stores the program reads.
class Desktop {
public:
    static Desktop *shared()
    {
        static Desktop *desktop = [] {
            auto *made = new Desktop;
            if (!made->m_error.isEmpty())
                fprintf(stderr, "no desktop for the programs: %s\n", qPrintable(made->m_error));
            return made;
        }();
        return desktop;
    }
    static void stop()
    {
        if (Desktop *desktop = shared())
            desktop->shutDown();
    }

    bool isReady() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    const QByteArray &display() const { return m_display; }
    ServiceStandIn &service() { return *m_service; }
    // What the screen shows, for a reader of a failure: bench_application-WHAT.png
    // in the working folder.
    void screenshot(const QString &what) const
    {
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-display"), QString::fromLatin1(m_display), QStringLiteral("-window"),
                           QStringLiteral("root"), QStringLiteral("bench_application-%1.png").arg(what)});
    }
    // The newest post before `count` with a picture of its own.
    int lastPicturePost(int count) const
    {
        for (int i = std::min<int>(count, int(m_pictures.size())) - 1; i >= 0; --i) {
            if (m_pictures.at(i))
                return i;
        }
        return -1;
    }

    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_root.path() + QStringLiteral("/home"));
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(m_busAddress));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tepo.app.startup.info=true"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
        environment.remove(QStringLiteral("QT_ACCESSIBILITY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }

    // The newest `count` posts of the stand-in's home timeline, stored as the
    // program's cached home timeline.
    bool seedCachedTimeline(int count)
    {
        // Nothing from an earlier run: pictures it kept would not be asked
        // of the stand-in again.
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
        // The stand-in answers pages of at most 200.
        QJsonArray items;
        while (items.size() < count) {
            QString path = QStringLiteral("/posts/all?count=%1").arg(std::min<qsizetype>(100, count - items.size()));
            if (!items.isEmpty())
                path += QStringLiteral("&before_id=") + items.last()[QLatin1String("id")].toString();
            const TestHttp::Reply reply = TestHttp::send("GET", m_service->url(path), {}, {{"Authorization", "T1"}});
            const QJsonArray page = QJsonDocument::fromJson(reply.body).object()[QLatin1String("items")].toArray();
            if (page.isEmpty())
                break;
            for (const QJsonValue &item : page)
                items.append(item);
        }
        const std::optional<ItemResponse> answer = TimelineAnswer::timeline(QJsonObject{{"items", items}});
        if (!answer || answer->items().size() != count) {
            fprintf(stderr, "the stand-in gave %d of %d posts\n", answer ? int(answer->items().size()) : -1, count);
            return false;
        }
        Item::saveAllCached(*answer);
        UserSettings::shared()->setLastread_timeline(std::nullopt);
        return true;
    }

private:
    Desktop()
    {
        for (const char *tool : {"Xvfb", "dbus-daemon", "gnome-keyring-daemon"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                m_error = QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
                return;
            }
        }
        QDir().mkpath(m_root.path() + QStringLiteral("/home"));
        if (!startX() || !startBus() || !startKeyring() || !startService())
            return;
    }

    bool startX()
    {
        int pipe[2];
        if (::pipe(pipe) != 0) {
            m_error = QStringLiteral("no pipe");
            return false;
        }
        fcntl(pipe[0], F_SETFD, FD_CLOEXEC);
        const QByteArray fd = QByteArray::number(pipe[1]);
        const QByteArray screen = QByteArray::number(screenWidth) + 'x' + QByteArray::number(screenHeight) + "x24";
        const char *arguments[] = {"Xvfb",      "-displayfd", fd.constData(), "-screen", "0", screen.constData(),
                                   "-nolisten", "tcp",        "-noreset",     nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&m_xvfb, "Xvfb", &actions, nullptr, const_cast<char **>(arguments), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        if (spawned != 0) {
            ::close(pipe[0]);
            m_xvfb = 0;
            m_error = QStringLiteral("Xvfb cannot start");
            return false;
        }
        QByteArray number;
        char chunk[16];
        ssize_t got;
        while (!number.endsWith('\n') && (got = ::read(pipe[0], chunk, sizeof chunk)) > 0)
            number.append(chunk, got);
        ::close(pipe[0]);
        if (number.trimmed().isEmpty()) {
            m_error = QStringLiteral("Xvfb did not start");
            return false;
        }
        m_display = ':' + number.trimmed();
        return true;
    }

    bool startBus()
    {
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!m_bus.waitForStarted() || !runUntil([&] { return m_bus.canReadLine(); }, 10000)) {
            m_error = QStringLiteral("no session bus");
            return false;
        }
        m_busAddress = m_bus.readLine().trimmed();
        // This process stores the token through the same bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress);
        return true;
    }

    bool startKeyring()
    {
        m_keyring.setProcessEnvironment(programEnvironment());
        m_keyring.setStandardOutputFile(QProcess::nullDevice());
        m_keyring.setStandardErrorFile(QProcess::nullDevice());
        m_keyring.start(
            QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted()) {
            m_error = QStringLiteral("the keyring daemon cannot start");
            return false;
        }
        m_keyring.write("tepo-bench-keyring");
        m_keyring.closeWriteChannel();
        // The first look-up must find the login keyring made, or the
        // library keeps not finding it.
        const QString login = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/keyrings/login.keyring");
        if (!runUntil([&] { return QFile::exists(login); }, 15000)) {
            m_error = QStringLiteral("the keyring daemon made no login keyring");
            return false;
        }
        Keychain::setDefaultStore(Keychain::makeSecretServiceStore());
        if (!runUntil([] { return Keychain::shared().set(QStringLiteral("bench-probe"), QStringLiteral("1")); },
                      15000)) {
            m_error = QStringLiteral("the keyring holds nothing: %1").arg(Keychain::shared().lastError());
            return false;
        }
        Keychain::shared().remove(QStringLiteral("bench-probe"));
        return true;
    }

    bool startService()
    {
        const QString data = m_root.path() + QStringLiteral("/service");
        m_pictures = writeServiceData(data);
        ServiceStandIn::Options options;
        options.dataDir = data;
        options.extraArguments = QStringList{QStringLiteral("--profile-base"), QStringLiteral("https://pond.example"),
                                             QStringLiteral("--page-size"), QString::number(pageSize)};
        m_service = std::make_unique<ServiceStandIn>(options);
        if (!m_service->isRunning()) {
            m_error = QStringLiteral("the stand-in did not start");
            return false;
        }
        UserDefaults &defaults = UserSettings::shared()->userDefaults();
        defaults.set(QStringLiteral("serviceBaseURL"), m_service->baseUrl().toString());
        defaults.set(QStringLiteral("discoverCategoriesURL"),
                     m_service->url(QStringLiteral("/discoverCategories/discoverCategories.json")).toString());
        UserSettings::shared()->setUsername(QStringLiteral("mara"));
        UserSettings::shared()->setToken(QStringLiteral("T1"));
        if (UserSettings::shared()->token() != QLatin1String("T1")) {
            m_error = QStringLiteral("the token did not reach the keyring");
            return false;
        }
        return true;
    }

    void shutDown()
    {
        m_service.reset();
        for (QProcess *process : {&m_keyring, &m_bus}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000))
                    process->kill();
            }
        }
        if (m_xvfb > 0) {
            kill(m_xvfb, SIGTERM);
            waitpid(m_xvfb, nullptr, 0);
            m_xvfb = 0;
        }
    }

    QTemporaryDir m_root{QDir::tempPath() + QStringLiteral("/tepo-bench-XXXXXX")};
    QString m_error;
    pid_t m_xvfb = 0;
    QByteArray m_display;
    QProcess m_bus;
    QByteArray m_busAddress;
    QProcess m_keyring;
    std::unique_ptr<ServiceStandIn> m_service;
    QList<bool> m_pictures;
};

// The build names both programs' paths.
const QString tepoProgram = QStringLiteral(TEPO_PROGRAM);
const QString bareProgram = QStringLiteral(BARE_WINDOW_PROGRAM);

// One started program, ended (and waited for) when it goes.
class Program {
public:
    explicit Program(const QString &path)
    {
        m_process.setProcessEnvironment(Desktop::shared()->programEnvironment());
        m_process.setStandardOutputFile(QProcess::nullDevice());
        // BENCH_PROGRAM_WRAPPER="perf record -g -o FILE --" starts the
        // programs under a profiler (for the start; memory would then be
        // read from the profiler).
        QStringList wrapper = QProcess::splitCommand(qEnvironmentVariable("BENCH_PROGRAM_WRAPPER"));
        if (wrapper.isEmpty()) {
            m_process.setProgram(path);
            return;
        }
        m_process.setProgram(wrapper.takeFirst());
        m_process.setArguments(wrapper << path);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }
    void start() { m_process.start(); }
    // Waits for a line of its log holding `text`; false when it ended or
    // the time ran out first. Blocks on the pipe between reads, so this
    // process takes no processor time from the one being measured.
    bool waitForLog(const QString &text, int timeoutMs = 15000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        m_process.setReadChannel(QProcess::StandardError);
        for (;;) {
            m_log += QString::fromUtf8(m_process.readAllStandardError());
            if (m_log.contains(text))
                return true;
            if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
                return false;
            m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        }
    }
    // What it wrote, and how it ended if it did.
    QString log() const
    {
        if (m_process.state() != QProcess::NotRunning)
            return m_log;
        return m_log + QStringLiteral("\n(ended with %1)").arg(m_process.exitCode());
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QString m_log;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.empty() ? 0 : values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Milliseconds from starting `path` to its line `paintedLine`; none (and the
// benchmark skipped) when it painted nothing.
std::optional<double> timedStart(benchmark::State &state, const QString &path, const char *paintedLine)
{
    Program started(path);
    QElapsedTimer clock;
    clock.start();
    started.start();
    if (!started.waitForLog(QLatin1String(paintedLine))) {
        Desktop::shared()->screenshot(QStringLiteral("cold-start"));
        state.SkipWithError(qPrintable(QStringLiteral("%1 painted nothing:\n%2").arg(path, started.log())));
        return std::nullopt;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

// The program's starts and the bare window's alternate (tepo, bare, bare,
// tepo, ...), so a change in the machine's load reaches both alike. Each
// repetition gives the median start of each and the ratio of the medians.
void ColdStart(benchmark::State &state)
{
    Desktop *desktop = Desktop::shared();
    if (!desktop->isReady()) {
        state.SkipWithError(qPrintable(desktop->error()));
        return;
    }
    if (!desktop->seedCachedTimeline(cachedPosts)) {
        state.SkipWithError("the cached home timeline could not be stored");
        return;
    }
    // The home timeline's own request is held back, so the first rows can
    // only come from the cache.
    ServiceStandIn &service = desktop->service();
    service.control(QStringLiteral("delay"), QUrlQuery{{QStringLiteral("path"), QStringLiteral("/posts/all")},
                                                       {QStringLiteral("ms"), QStringLiteral("20000")},
                                                       {QStringLiteral("count"), QStringLiteral("0")}});
    struct RulesCleared {
        ServiceStandIn &service;
        ~RulesCleared() { TestHttp::send("DELETE", service.url(QStringLiteral("/__control/rules"))); }
    } rulesCleared{service};
    std::vector<double> tepo;
    std::vector<double> bare;
    for (auto _ : state) {
        const bool tepoFirst = tepo.size() % 2 == 0;
        for (const bool isTepo : {tepoFirst, !tepoFirst}) {
            const std::optional<double> ms = isTepo ? timedStart(state, tepoProgram, "first rows drawn: Timeline")
                                                    : timedStart(state, bareProgram, "label drawn");
            if (!ms)
                return;
            (isTepo ? tepo : bare).push_back(*ms);
        }
        state.SetIterationTime(tepo.back() / 1000);
    }
    state.counters["tepo_ms"] = median(tepo);
    state.counters["bare_ms"] = median(bare);
    state.counters["ratio"] = median(bare) > 0 ? median(tepo) / median(bare) : 0;
}
BENCHMARK(ColdStart)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

// Waits until the process has used no processor time for 40 ms after it
// took up the input just sent (or for 300 ms, when the input gave it nothing
// to do), so that input is not sent faster than it is taken in.
void waitUntilIdle(qint64 pid)
{
    auto processorTime = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1LL;
        // Fields after the command name, which is in parentheses: utime is
        // the 12th of them, stime the 13th.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1LL;
    };
    const qint64 before = processorTime();
    qint64 last = before;
    QElapsedTimer sinceChange;
    sinceChange.start();
    QElapsedTimer overall;
    overall.start();
    while (overall.elapsed() < 10000) {
        QThread::msleep(10);
        const qint64 now = processorTime();
        if (now < 0)
            return;
        if (now != last) {
            last = now;
            sinceChange.restart();
        }
        if (sinceChange.elapsed() >= (last == before ? 300 : 40))
            return;
    }
}

// Resident memory of a process, and its parts by mapping (from smaps): the
// heap, anonymous mappings, and file mappings by file.
struct Memory {
    double residentMiB = 0;
    QMap<QString, double> byMappingMiB;
};

Memory memoryOf(qint64 pid)
{
    Memory memory;
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return memory;
    QString mapping;
    static const QRegularExpression header(QStringLiteral("^[0-9a-f]+-[0-9a-f]+ \\S+ \\S+ \\S+ \\S+\\s*(.*)$"));
    // Files under /proc report no size: read to the end, not up to a size.
    for (const QByteArray &bytes : smaps.readAll().split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        const QRegularExpressionMatch match = header.match(line);
        if (match.hasMatch()) {
            mapping = match.captured(1);
            if (mapping.isEmpty())
                mapping = QStringLiteral("[anonymous]");
            else if (mapping.startsWith(QLatin1Char('/')))
                mapping = QFileInfo(mapping).fileName();
            continue;
        }
        if (line.startsWith(QLatin1String("Rss:"))) {
            const double kib = line.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty).toDouble();
            memory.residentMiB += kib / 1024;
            memory.byMappingMiB[mapping] += kib / 1024;
        }
    }
    return memory;
}

// Samples until two readings a quarter second apart agree within 1 MiB (or
// 5 seconds pass): work the last step started (decoding, freeing) has landed.
Memory settledMemoryOf(qint64 pid)
{
    Memory last = memoryOf(pid);
    for (int i = 0; i < 20; ++i) {
        letLateEventsArrive(250);
        Memory now = memoryOf(pid);
        const bool settled = std::abs(now.residentMiB - last.residentMiB) < 1;
        last = std::move(now);
        if (settled)
            break;
    }
    return last;
}

// The largest parts that grew between two readings, for the report.
void printGrowth(const Memory &before, const Memory &after)
{
    QList<QPair<double, QString>> growth;
    for (auto it = after.byMappingMiB.begin(); it != after.byMappingMiB.end(); ++it)
        growth.append({it.value() - before.byMappingMiB.value(it.key()), it.key()});
    std::sort(growth.begin(), growth.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    fprintf(stderr, "resident at first show %.1f MiB, after scrolling %.1f MiB; grown by mapping:\n",
            before.residentMiB, after.residentMiB);
    for (qsizetype i = 0; i < std::min<qsizetype>(growth.size(), 8); ++i) {
        if (growth[i].first >= 0.5)
            fprintf(stderr, "  %-40s %+8.1f MiB (now %.1f)\n", qPrintable(growth[i].second), growth[i].first,
                    after.byMappingMiB.value(growth[i].second));
    }
}

// The post index of the stand-in's generated pictures ("name-INDEX-WxH.png").
int pictureIndex(const QString &route)
{
    static const QRegularExpression pattern(QStringLiteral("^/media/gen/[a-z0-9-]+-(\\d+)-\\d+x\\d+\\.png$"));
    const QRegularExpressionMatch match = pattern.match(route);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

int newestPictureRequested(ServiceStandIn &service)
{
    int newest = -1;
    for (const QJsonValue &request : service.requests(QStringLiteral("/media/gen/")))
        newest = std::max(newest, pictureIndex(request[QLatin1String("route")].toString()));
    return newest;
}

void ResidentAfterScrolling(benchmark::State &state)
{
    Desktop *desktop = Desktop::shared();
    if (!desktop->isReady()) {
        state.SkipWithError(qPrintable(desktop->error()));
        return;
    }
    FakeInput input(desktop->display());
    if (!input.isOpen()) {
        state.SkipWithError("no input through the X test extension");
        return;
    }
    for (auto _ : state) {
        if (!desktop->seedCachedTimeline(cachedPosts)) {
            state.SkipWithError("the cached home timeline could not be stored");
            return;
        }
        ServiceStandIn &service = desktop->service();
        service.clearRequests();
        Program tepo(tepoProgram);
        tepo.start();
        if (!tepo.waitForLog(QStringLiteral("first rows drawn: Timeline"))) {
            state.SkipWithError(qPrintable(QStringLiteral("tepo painted nothing:\n%1").arg(tepo.log())));
            return;
        }
        runUntil([&] { return service.hasAnswered(QStringLiteral("/posts/all")); });
        runUntil([&] { return service.hasAnswered(QStringLiteral("/media/")); });
        const Memory first = settledMemoryOf(tepo.pid());

        // The wheel over the list, a few notches at a time, each batch taken
        // in before the next; once the last picture of what is loaded was
        // asked for, on to the end and a click on the load-more row there.
        const QPoint middle(listCentreX, screenHeight / 2);
        const QPoint loadMore(listCentreX, screenHeight - loadMoreRowHeight / 2);
        input.moveTo(middle.x(), middle.y());
        int loaded = cachedPosts;
        QElapsedTimer clock;
        clock.start();
        bool stuck = false;
        // What the scroll waited for when it stopped, for the report.
        QString stoppedAt;
        while (!stuck) {
            const int target = desktop->lastPicturePost(loaded);
            QElapsedTimer sinceProgress;
            sinceProgress.start();
            int newest = newestPictureRequested(service);
            while (newest < target && sinceProgress.elapsed() < 20000) {
                input.click(5, notchesPerStep);
                waitUntilIdle(tepo.pid());
                const int now = newestPictureRequested(service);
                if (now > newest)
                    sinceProgress.restart();
                newest = now;
            }
            if (newest < target) {
                stuck = true;
                stoppedAt = QStringLiteral("the pictures asked for reached post %1, not %2; %3 pages asked for")
                                .arg(newest)
                                .arg(target)
                                .arg(service.requests(QStringLiteral("/posts/all")).size());
                break;
            }
            if (loaded >= scrolledPosts)
                break;
            // Past the last few posts to the load-more row at the bottom.
            // On a busy machine the program can look idle while it has not
            // yet been given the processor for the last notches, so the
            // click may miss the row: scrolled again, it is clicked again.
            const qsizetype pagesBefore = service.requests(QStringLiteral("/posts/all")).size();
            bool asked = false;
            for (int attempt = 0; attempt < 3 && !asked; ++attempt) {
                for (int i = 0; i < 20; ++i) {
                    input.click(5, notchesPerStep);
                    waitUntilIdle(tepo.pid());
                }
                input.moveTo(loadMore.x(), loadMore.y());
                input.click(1);
                input.moveTo(middle.x(), middle.y());
                asked =
                    runUntil([&] { return service.requests(QStringLiteral("/posts/all")).size() > pagesBefore; }, 5000);
            }
            stuck = !asked || !runUntil([&] { return service.hasAnswered(QStringLiteral("/posts/all")); });
            if (!asked)
                stoppedAt = QStringLiteral("three presses on the load-more row asked for no page");
            else if (stuck)
                stoppedAt = QStringLiteral("the page asked for was not answered");
            if (!stuck)
                loaded += pageSize;
        }
        if (stuck) {
            desktop->screenshot(QStringLiteral("scrolling"));
            state.SkipWithError(
                qPrintable(QStringLiteral("scrolling stopped after %1 posts: %2").arg(loaded).arg(stoppedAt)));
            return;
        }
        runUntil([&] { return service.hasAnswered(QStringLiteral("/media/")); });
        const Memory after = settledMemoryOf(tepo.pid());
        if (first.residentMiB <= 0 || after.residentMiB <= 0) {
            state.SkipWithError("the program's memory could not be read");
            return;
        }
        state.counters["rss_first_show_MiB"] = first.residentMiB;
        state.counters["rss_after_scrolling_MiB"] = after.residentMiB;
        state.counters["posts"] = loaded;
        state.counters["heap_growth_MiB"] =
            after.byMappingMiB.value(QStringLiteral("[heap]")) - first.byMappingMiB.value(QStringLiteral("[heap]"));
        state.counters["anonymous_growth_MiB"] = after.byMappingMiB.value(QStringLiteral("[anonymous]")) -
                                                 first.byMappingMiB.value(QStringLiteral("[anonymous]"));
        state.counters["ratio"] = first.residentMiB > 0 ? after.residentMiB / first.residentMiB : 0;
        state.counters["scroll_s"] = double(clock.elapsed()) / 1000;
        printGrowth(first, after);
    }
}
BENCHMARK(ResidentAfterScrolling)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    TestEnvironment::isolateUserFolders();
    if (Bench::isBriefRun(argc, argv))
        scrolledPosts = cachedPosts + pageSize;
    QApplication app(argc, argv);
    // The cached home timeline goes to the program's cache folder, named after it.
    QApplication::setApplicationName(QStringLiteral("tepo"));
    if (!Desktop::shared()->isReady()) {
        printf("skipped: %s\n", qPrintable(Desktop::shared()->error()));
        return 77; // CTest reports the program skipped
    }
    // Under a wrapper the figures are the profiler's as much as the programs'.
    const QString wrapper = qEnvironmentVariable("BENCH_PROGRAM_WRAPPER");
    const std::string notJudged =
        wrapper.isEmpty() ? std::string()
                          : "the programs ran under " + wrapper.section(QLatin1Char(' '), 0, 0).toStdString();
    const int status =
        Bench::run(argc, argv,
                   {
                       {"cold start to the first rows / bare window", "ColdStart", "", 2.0, "ratio"},
                       {"resident after 2,000 posts / at first show", "ResidentAfterScrolling", "", 1.5, "ratio"},
                   },
                   notJudged);
    Desktop::stop();
    return status;
}
