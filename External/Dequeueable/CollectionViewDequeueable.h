/*
 * Ties a cell class to a collection view: one template registers a factory under the class's reuse
 * identifier, the other dequeues by that same identifier and casts to the class, so both calls
 * must name the same T.
 */
#pragma once

#include "External/Dequeueable/NibReusable.h"
#include "Platform/UI/CollectionView.h"

#include <QtGlobal>

#include <concepts>

// Typed registration and dequeuing on a collection view, as for table views.

template <std::derived_from<CollectionViewCell> T>
void registerCellType(CollectionView &collectionView)
{
    collectionView.registerCell(NibReusable<T>::reuseIdentifier(), [] {
        QWidget *view = NibReusable<T>::nib().instantiate();
        // A built widget that is no collection view cell is deleted here, and the factory returns
        // null.
        auto *cell = qobject_cast<CollectionViewCell *>(view);
        if (!cell)
            delete view;
        return cell;
    });
}

template <std::derived_from<CollectionViewCell> T>
T *dequeueCell(CollectionView &collectionView, const IndexPath &indexPath)
{
    auto *cell = dynamic_cast<T *>(collectionView.dequeueReusableCell(NibReusable<T>::reuseIdentifier(), indexPath));
    if (!cell)
        qFatal("Could not dequeue Cell of type %s", qPrintable(Dequeueable::typeName<T>()));
    return cell;
}
