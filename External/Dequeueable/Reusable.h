#pragma once

#include <QString>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Dequeueable {

// The type's own name as written in code, without namespaces: "ItemTableViewCell".
template <typename T>
QString typeName()
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                      std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : typeid(T).name());
    // Drop the namespaces and enclosing classes, not the "::" inside
    // template arguments.
    const qsizetype arguments = name.indexOf(QLatin1Char('<'));
    const qsizetype scope = name.lastIndexOf(QLatin1String("::"), arguments < 0 ? -1 : arguments);
    if (scope >= 0)
        name = name.mid(scope + 2);
    return name;
}

} // namespace Dequeueable

// The identifier a view class is registered and dequeued under: the name of
// the class itself, so every subclass has its own without declaring
// anything, also without Q_OBJECT. Specialise for a class that must differ.
template <typename T>
struct Reusable {
    static QString reuseIdentifier() { return Dequeueable::typeName<T>(); }
};
