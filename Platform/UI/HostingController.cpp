/*
 * Calls the stored function when the view is loaded; without a function or a widget, an empty
 * widget serves as the view.
 */
#include "Platform/UI/HostingController.h"

#include <QWidget>

HostingController::HostingController(RootView rootView, QObject *parent)
    : ViewController(parent), m_rootView(std::move(rootView))
{}

void HostingController::loadView()
{
    QWidget *root = m_rootView ? m_rootView() : nullptr;
    setView(root ? root : new QWidget);
}
