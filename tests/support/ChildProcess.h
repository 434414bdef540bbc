#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Lets a test program start itself again as a second program, to show what
// one process sees of another's writes. A role is a function registered at
// start-up; the test's main runs it instead of the tests when the program was
// started for that role.
namespace ChildProcess {

using Body = std::function<int(const QStringList &arguments)>;

struct Role {
    Role(const char *name, Body body);
};

struct Outcome {
    int exitCode = -1;
    bool finished = false;
    QByteArray output;
    QByteArray errors;
};

// Runs this program in `role` with `arguments` and waits for it. The child
// keeps the parent's private folders unless `environment` sets others.
Outcome run(const QString &role, const QStringList &arguments = {},
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(), int timeoutMs = 30000);

// For main(): the exit code of the role when this process is a child.
std::optional<int> runIfChild();

} // namespace ChildProcess

#define TEPO_CHILD_ROLE_CONCAT2(a, b) a##b
#define TEPO_CHILD_ROLE_CONCAT(a, b) TEPO_CHILD_ROLE_CONCAT2(a, b)
// TEPO_CHILD_ROLE("name", [](const QStringList &arguments) { ...; return 0; });
#define TEPO_CHILD_ROLE(name, ...)                                                                                     \
    static const ChildProcess::Role TEPO_CHILD_ROLE_CONCAT(childRole_, __LINE__)(name, __VA_ARGS__)
