/*
 * A small value that names a position by section and row, with the equality, order, hash and
 * metatype registration it needs as a container key or inside a QVariant.
 */
#pragma once

#include <QHashFunctions>
#include <QMetaType>

// A row (table views) or an item (collection views) in a section.
struct IndexPath {
    int section = 0;
    int row = 0;

    int item() const { return row; }
    // The arguments come in the reverse order of the fields: forItem(3, 1) gives section 1, row 3.
    static IndexPath forItem(int item, int section) { return {section, item}; }

    friend bool operator==(const IndexPath &a, const IndexPath &b) { return a.section == b.section && a.row == b.row; }
    friend bool operator!=(const IndexPath &a, const IndexPath &b) { return !(a == b); }
    friend bool operator<(const IndexPath &a, const IndexPath &b)
    {
        // The section decides first, so {0, 9} sorts before {1, 0}.
        return a.section != b.section ? a.section < b.section : a.row < b.row;
    }
};

inline size_t qHash(const IndexPath &path, size_t seed = 0)
{
    return qHashMulti(seed, path.section, path.row);
}

Q_DECLARE_METATYPE(IndexPath)
