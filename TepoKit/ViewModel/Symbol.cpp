/*
 * Turns a Symbol into its textual name, back again, and into an icon. The name array and the
 * enumerator array are both expanded from the TEPO_SYMBOL_CASES list, so one position in either
 * stands for the same symbol, and the name lookup is built by walking the two together. An icon is
 * looked for among the shipped drawings under the symbol's name, then in the desktop's icon theme
 * under the name given by the theme table. When neither has one, the caller gets nullopt. The
 * lookup tables are made on first use and only read afterwards.
 */
#include "TepoKit/ViewModel/Symbol.h"

#include "Platform/Core/DrawingIconEngine.h"

#include <QHash>

#include <iterator>

// Stands outside any namespace because Q_INIT_RESOURCE declares the resource's initialiser in the
// enclosing scope; inside a namespace the name would not match the global function and linking
// would fail. The local static makes the registration run once, even when several threads arrive
// together.
static void initSymbolResources()
{
    // The artwork lives in a static library: pull its resources in on first use.
    static const bool done = [] {
        Q_INIT_RESOURCE(Symbols);
        return true;
    }();
    (void)done;
}

namespace {

// rawValue() uses an enumerator's number as the index here, so the enumerators must count up from
// 0 in the order of TEPO_SYMBOL_CASES. A different order in the enum would compile and give wrong
// names.
constexpr const char *rawValues[] = {
#define TEPO_SYMBOL_NAME(identifier, name) name,
    TEPO_SYMBOL_CASES(TEPO_SYMBOL_NAME)
#undef TEPO_SYMBOL_NAME
};

// The same list expanded to enumerators. It has static storage, which lets allCases() hand out a
// view of it instead of a copy.
constexpr Symbol cases[] = {
#define TEPO_SYMBOL_VALUE(identifier, name) Symbol::identifier,
    TEPO_SYMBOL_CASES(TEPO_SYMBOL_VALUE)
#undef TEPO_SYMBOL_VALUE
};

// Compares the lengths only. That entry i of one array belongs to entry i of the other follows
// from both using the same list.
static_assert(std::size(rawValues) == std::size(cases));

// The reverse of rawValues. The reference it returns stays valid until static objects are
// destroyed at exit, and the table is const, so lookups never change it.
const QHash<QString, Symbol> &byRawValue()
{
    static const QHash<QString, Symbol> table = [] {
        // Filled in a lambda so the finished table can be const; a function-local static is
        // initialised by one thread while the others wait.
        QHash<QString, Symbol> result;
        // The final size is known, so the table need not grow and rehash while it is filled.
        result.reserve(qsizetype(std::size(cases)));
        // insert() replaces the value of a key already there, so if two symbols shared a name, the
        // later one in the list would win.
        for (std::size_t i = 0; i < std::size(cases); ++i)
            result.insert(QString::fromLatin1(rawValues[i]), cases[i]);
        return result;
    }();
    return table;
}

// Standard freedesktop icon names that draw the same idea.
const QHash<Symbol, QString> &themeNames()
{
    // Several symbols may share one theme name, as house and house_fill share "go-home", so this
    // table cannot be turned round to find a symbol. A symbol that is not listed simply has no
    // theme fallback: image() reads an empty name for it. New entries are optional, but a symbol
    // without a shipped drawing needs one to show anything.
    static const QHash<Symbol, QString> table{
        {Symbol::house, QStringLiteral("go-home")},
        {Symbol::house_fill, QStringLiteral("go-home")},
        {Symbol::heart, QStringLiteral("emblem-favorite")},
        {Symbol::heart_fill, QStringLiteral("emblem-favorite")},
        {Symbol::star, QStringLiteral("starred")},
        {Symbol::star_fill, QStringLiteral("starred")},
        {Symbol::person, QStringLiteral("avatar-default")},
        {Symbol::person_fill, QStringLiteral("avatar-default")},
        {Symbol::person_2, QStringLiteral("system-users")},
        {Symbol::person_2_fill, QStringLiteral("system-users")},
        {Symbol::trash, QStringLiteral("user-trash")},
        {Symbol::trash_fill, QStringLiteral("user-trash-full")},
        {Symbol::folder, QStringLiteral("folder")},
        {Symbol::folder_fill, QStringLiteral("folder")},
        {Symbol::doc, QStringLiteral("text-x-generic")},
        {Symbol::doc_on_doc, QStringLiteral("edit-copy")},
        {Symbol::doc_on_clipboard, QStringLiteral("edit-paste")},
        {Symbol::scissors, QStringLiteral("edit-cut")},
        {Symbol::magnifyingglass, QStringLiteral("edit-find")},
        {Symbol::plus, QStringLiteral("list-add")},
        {Symbol::minus, QStringLiteral("list-remove")},
        {Symbol::xmark, QStringLiteral("window-close")},
        {Symbol::xmark_circle_fill, QStringLiteral("edit-clear")},
        {Symbol::checkmark, QStringLiteral("object-select")},
        {Symbol::arrow_clockwise, QStringLiteral("view-refresh")},
        {Symbol::arrow_uturn_left, QStringLiteral("edit-undo")},
        {Symbol::arrow_uturn_right, QStringLiteral("edit-redo")},
        {Symbol::chevron_left, QStringLiteral("go-previous")},
        {Symbol::chevron_right, QStringLiteral("go-next")},
        {Symbol::chevron_up, QStringLiteral("go-up")},
        {Symbol::chevron_down, QStringLiteral("go-down")},
        {Symbol::arrow_left, QStringLiteral("go-previous")},
        {Symbol::arrow_right, QStringLiteral("go-next")},
        {Symbol::arrow_up, QStringLiteral("go-up")},
        {Symbol::arrow_down, QStringLiteral("go-down")},
        {Symbol::square_and_arrow_up, QStringLiteral("document-send")},
        {Symbol::square_and_pencil, QStringLiteral("document-edit")},
        {Symbol::pencil, QStringLiteral("document-edit")},
        {Symbol::paperplane, QStringLiteral("mail-send")},
        {Symbol::paperplane_fill, QStringLiteral("mail-send")},
        {Symbol::envelope, QStringLiteral("mail-unread")},
        {Symbol::envelope_fill, QStringLiteral("mail-unread")},
        {Symbol::envelope_open, QStringLiteral("mail-read")},
        {Symbol::link, QStringLiteral("insert-link")},
        {Symbol::photo, QStringLiteral("image-x-generic")},
        {Symbol::photo_fill, QStringLiteral("image-x-generic")},
        {Symbol::camera, QStringLiteral("camera-photo")},
        {Symbol::camera_fill, QStringLiteral("camera-photo")},
        {Symbol::video, QStringLiteral("camera-video")},
        {Symbol::video_fill, QStringLiteral("camera-video")},
        {Symbol::play, QStringLiteral("media-playback-start")},
        {Symbol::play_fill, QStringLiteral("media-playback-start")},
        {Symbol::pause, QStringLiteral("media-playback-pause")},
        {Symbol::pause_fill, QStringLiteral("media-playback-pause")},
        {Symbol::stop, QStringLiteral("media-playback-stop")},
        {Symbol::stop_fill, QStringLiteral("media-playback-stop")},
        {Symbol::forward_end, QStringLiteral("media-skip-forward")},
        {Symbol::backward_end, QStringLiteral("media-skip-backward")},
        {Symbol::shuffle, QStringLiteral("media-playlist-shuffle")},
        {Symbol::repeat, QStringLiteral("media-playlist-repeat")},
        {Symbol::speaker, QStringLiteral("audio-volume-muted")},
        {Symbol::speaker_slash, QStringLiteral("audio-volume-muted")},
        {Symbol::speaker_1, QStringLiteral("audio-volume-low")},
        {Symbol::speaker_2, QStringLiteral("audio-volume-medium")},
        {Symbol::speaker_3, QStringLiteral("audio-volume-high")},
        {Symbol::mic, QStringLiteral("audio-input-microphone")},
        {Symbol::headphones, QStringLiteral("audio-headphones")},
        {Symbol::printer, QStringLiteral("printer")},
        {Symbol::keyboard, QStringLiteral("input-keyboard")},
        {Symbol::gear, QStringLiteral("preferences-system")},
        {Symbol::lock, QStringLiteral("changes-prevent")},
        {Symbol::lock_open, QStringLiteral("changes-allow")},
        {Symbol::bell, QStringLiteral("preferences-system-notifications")},
        {Symbol::info_circle, QStringLiteral("dialog-information")},
        {Symbol::exclamationmark_triangle, QStringLiteral("dialog-warning")},
        {Symbol::exclamationmark_triangle_fill, QStringLiteral("dialog-warning")},
        {Symbol::questionmark_circle, QStringLiteral("help-about")},
        {Symbol::globe, QStringLiteral("applications-internet")},
        {Symbol::safari, QStringLiteral("web-browser")},
        {Symbol::calendar, QStringLiteral("x-office-calendar")},
        {Symbol::clock, QStringLiteral("alarm")},
        {Symbol::bookmark, QStringLiteral("user-bookmarks")},
        {Symbol::bookmark_fill, QStringLiteral("user-bookmarks")},
        {Symbol::flag, QStringLiteral("emblem-important")},
        {Symbol::eye, QStringLiteral("view-reveal")},
        {Symbol::eye_slash, QStringLiteral("view-conceal")},
        {Symbol::list_bullet, QStringLiteral("view-list")},
        {Symbol::square_grid_2x2, QStringLiteral("view-grid")},
        {Symbol::sidebar_left, QStringLiteral("sidebar-show")},
        {Symbol::ellipsis, QStringLiteral("view-more")},
        {Symbol::power, QStringLiteral("system-shutdown")},
        {Symbol::wifi, QStringLiteral("network-wireless")},
        {Symbol::bold, QStringLiteral("format-text-bold")},
        {Symbol::italic, QStringLiteral("format-text-italic")},
        {Symbol::underline, QStringLiteral("format-text-underline")},
        {Symbol::strikethrough, QStringLiteral("format-text-strikethrough")},
        {Symbol::text_alignleft, QStringLiteral("format-justify-left")},
        {Symbol::text_aligncenter, QStringLiteral("format-justify-center")},
        {Symbol::text_alignright, QStringLiteral("format-justify-right")},
        {Symbol::text_justify, QStringLiteral("format-justify-fill")},
        {Symbol::crop, QStringLiteral("image-crop")},
        {Symbol::rotate_left, QStringLiteral("object-rotate-left")},
        {Symbol::rotate_right, QStringLiteral("object-rotate-right")},
        {Symbol::plus_magnifyingglass, QStringLiteral("zoom-in")},
        {Symbol::minus_magnifyingglass, QStringLiteral("zoom-out")},
        {Symbol::arrow_up_left_and_arrow_down_right, QStringLiteral("view-fullscreen")},
        {Symbol::arrow_down_right_and_arrow_up_left, QStringLiteral("view-restore")},
    };
    return table;
}

} // namespace

namespace Symbols {

// Gives a null string for a number outside the list, such as one cast from an integer, instead of
// reading past the array.
QString rawValue(Symbol symbol)
{
    // The cast to an unsigned type lets one comparison check both ends, because a negative number
    // would become a very large index.
    const auto index = static_cast<std::size_t>(symbol);
    return index < std::size(rawValues) ? QString::fromLatin1(rawValues[index]) : QString();
}

// The match is exact: the string is neither trimmed nor folded to one case, so callers must pass
// the name as rawValue() gives it.
std::optional<Symbol> fromRawValue(const QString &rawValue)
{
    const auto &table = byRawValue();
    const auto found = table.constFind(rawValue);
    // Compared with the end instead of using value(), which would return a default Symbol for an
    // unknown name, and that could not be told from a real one.
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

std::span<const Symbol> allCases()
{
    // The span points at the static array, so it stays valid however long the caller keeps it. Its
    // order is that of the symbol list.
    return cases;
}

// The optional holds an icon only when that icon is not null, so callers need to test just the
// optional.
std::optional<QIcon> image(Symbol symbol)
{
    // Must come before the lookup below, which could not find the drawings of a static library
    // whose resources are not yet registered.
    initSymbolResources();
    // The shipped drawing's one icon, shared with every other place that
    // shows it (DrawingIconEngine::shipped says what it keeps).
    if (QIcon icon = DrawingIconEngine::shipped(rawValue(symbol)); !icon.isNull())
        return icon;
    // value() returns an empty string for a symbol the table lacks. Symbol::house, for example,
    // gives "go-home", and is drawn from the theme only if the current theme has that icon.
    const QString themeName = themeNames().value(symbol);
    // Asking the theme first means a missing icon ends here as nullopt.
    if (themeName.isEmpty() || !QIcon::hasThemeIcon(themeName))
        return std::nullopt;
    QIcon icon = QIcon::fromTheme(themeName);
    // A second check on the icon itself, which keeps a null icon from being returned inside a
    // filled optional.
    if (icon.isNull())
        return std::nullopt;
    return icon;
}

} // namespace Symbols
