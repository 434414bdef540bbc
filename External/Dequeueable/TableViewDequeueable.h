#pragma once

#include "External/Dequeueable/NibReusable.h"
#include "Platform/UI/TableView.h"

#include <QtGlobal>

#include <concepts>

// Typed registration and dequeuing on a table view: a class is registered
// with its nib under its reuse identifier, and what is dequeued under that
// identifier must be of the class. Anything else is a registration that
// does not match the class asked for, a mistake in the program, and stops it.

template <std::derived_from<TableViewCell> T>
void registerCellType(TableView &tableView)
{
    tableView.registerCell(NibReusable<T>::reuseIdentifier(), [] {
        QWidget *view = NibReusable<T>::nib().instantiate();
        auto *cell = qobject_cast<TableViewCell *>(view);
        if (!cell)
            delete view;
        return cell;
    });
}

template <std::derived_from<TableViewHeaderFooterView> T>
void registerHeaderFooterViewType(TableView &tableView)
{
    tableView.registerHeaderFooterView(NibReusable<T>::reuseIdentifier(), [] {
        QWidget *view = NibReusable<T>::nib().instantiate();
        auto *headerFooter = qobject_cast<TableViewHeaderFooterView *>(view);
        if (!headerFooter)
            delete view;
        return headerFooter;
    });
}

template <std::derived_from<TableViewCell> T>
T *dequeueCell(TableView &tableView, const IndexPath &indexPath)
{
    auto *cell = dynamic_cast<T *>(tableView.dequeueReusableCell(NibReusable<T>::reuseIdentifier(), indexPath));
    if (!cell)
        qFatal("Could not dequeue Cell of type %s", qPrintable(Dequeueable::typeName<T>()));
    return cell;
}

template <std::derived_from<TableViewHeaderFooterView> T>
T *dequeueHeaderFooterView(TableView &tableView)
{
    auto *view = dynamic_cast<T *>(tableView.dequeueReusableHeaderFooterView(NibReusable<T>::reuseIdentifier()));
    if (!view)
        qFatal("Could not dequeue HeaderFooterView of type %s", qPrintable(Dequeueable::typeName<T>()));
    return view;
}
