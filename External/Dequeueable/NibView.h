#pragma once

#include "External/Dequeueable/Reusable.h"
#include "Platform/UI/Nib.h"

#include <concepts>

// The nib a view class is built from: named like the class, and built by the
// class's own `static T *fromNib()` when it has one (the usual case: the
// widget tree its interface file describes), else by its default
// constructor. A `fromNib()` inherited from a base class returns the base
// type and does not count: a subclass is built as itself. Specialise for a
// class built some other way.
template <typename T>
struct NibView {
    static Nib nib()
    {
        return Nib(Dequeueable::typeName<T>(), []() -> QWidget * {
            if constexpr (requires {
                              {
                                  T::fromNib()
                                  } -> std::same_as<T *>;
                          })
                return T::fromNib();
            else
                return new T;
        });
    }
};
