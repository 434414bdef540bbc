#pragma once

#include <QtGlobal>

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>

// The set algebra shared by the libxml2 parser flag sets: one 64-bit word
// where each member is a group of bits. Every bit is kept, named or not, so a
// raw word passes through unchanged.
template <typename Self>
struct OptionSet {
    quint64 value = 0;

    struct InsertResult {
        bool inserted;
        Self memberAfterInsert;
    };

    constexpr OptionSet() = default;
    // `nullptr` reads as "no options", as the empty list does.
    constexpr OptionSet(std::nullptr_t) {}
    template <std::integral I>
    constexpr explicit OptionSet(I rawValue) : value(static_cast<quint64>(rawValue))
    {}
    // The bitwise OR of all members.
    constexpr OptionSet(std::initializer_list<Self> members)
    {
        for (const Self &member : members)
            value |= member.value;
    }

    static constexpr Self allZeros() { return Self(); }
    constexpr quint64 rawValue() const { return value; }
    constexpr bool isEmpty() const { return value == 0; }

    // `union` is a C++ keyword; the operators |, & and ^ read the same.
    constexpr Self unionWith(Self other) const { return Self(value | other.value); }
    constexpr Self intersection(Self other) const { return Self(value & other.value); }
    constexpr Self symmetricDifference(Self other) const { return Self(value ^ other.value); }

    constexpr bool contains(Self member) const { return (value & member.value) == member.value; }
    constexpr bool isSubset(Self other) const { return (value & other.value) == value; }
    constexpr bool isSuperset(Self other) const { return (value & other.value) == other.value; }
    constexpr bool isDisjoint(Self other) const { return (value & other.value) == 0; }

    // Sets the member's bits; `inserted` tells whether any of them was clear.
    constexpr InsertResult insert(Self member)
    {
        const bool inserted = !contains(member);
        value |= member.value;
        return {inserted, member};
    }
    // Clears the member's bits; gives the member back only when all of them were set.
    constexpr std::optional<Self> remove(Self member)
    {
        const bool wasContained = contains(member);
        value &= ~member.value;
        return wasContained ? std::optional<Self>(member) : std::nullopt;
    }
    // Sets the member's bits; gives back those that were already set, none when there were none.
    constexpr std::optional<Self> update(Self member)
    {
        const quint64 already = value & member.value;
        value |= member.value;
        return already ? std::optional<Self>(Self(already)) : std::nullopt;
    }

    friend constexpr Self operator|(Self a, Self b) { return Self(a.value | b.value); }
    friend constexpr Self operator&(Self a, Self b) { return Self(a.value & b.value); }
    friend constexpr Self operator^(Self a, Self b) { return Self(a.value ^ b.value); }
    friend constexpr bool operator==(Self a, Self b) { return a.value == b.value; }
};
