/*
 * Starts the running executable a second time, passing a role name and packed arguments in two
 * environment variables, and in that second process reads them back to call the function
 * registered under the name. Both sides share one map of roles, filled by Role constructors, so a
 * role must be registered before runIfChild looks it up.
 */
#include "tests/support/ChildProcess.h"

#include <QCoreApplication>
#include <QProcess>

#include <map>
#include <string>

namespace ChildProcess {
namespace {

const char *roleVariable = "TEPO_TEST_CHILD_ROLE";
const char *argumentsVariable = "TEPO_TEST_CHILD_ARGUMENTS";

std::map<std::string, Body> &roles()
{
    // Created on first use, so a Role constructed during static initialization in another source
    // file finds the map ready.
    static std::map<std::string, Body> registered;
    return registered;
}

} // namespace

Role::Role(const char *name, Body body)
{
    roles()[name] = std::move(body);
}

Outcome run(const QString &role, const QStringList &arguments, QProcessEnvironment environment, int timeoutMs)
{
    environment.insert(QString::fromLatin1(roleVariable), role);
    // Arguments travel as one value, separated by a character no test uses.
    environment.insert(QString::fromLatin1(argumentsVariable), arguments.join(QChar(0x1f)));
    environment.insert(QStringLiteral("TEPO_TEST_KEEP_FOLDERS"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {});
    Outcome outcome;
    if (!process.waitForStarted(10000))
        return outcome;
    outcome.finished = process.waitForFinished(timeoutMs);
    // On a timeout `finished` stays false, but whatever the child wrote before it was killed is
    // still collected.
    if (!outcome.finished) {
        process.kill();
        process.waitForFinished(2000);
    }
    outcome.output = process.readAllStandardOutput();
    outcome.errors = process.readAllStandardError();
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return outcome;
}

std::optional<int> runIfChild()
{
    const QString role = qEnvironmentVariable(roleVariable);
    if (role.isEmpty())
        return std::nullopt;
    const auto found = roles().find(role.toStdString());
    // Returning nullopt here would make a mistyped role look like a normal start.
    if (found == roles().end())
        return 97;
    const QString packed = qEnvironmentVariable(argumentsVariable);
    // Splitting an empty string would give one empty argument instead of none.
    const QStringList arguments = packed.isEmpty() ? QStringList() : packed.split(QChar(0x1f));
    return found->second(arguments);
}

} // namespace ChildProcess
