#pragma once

#include "Platform/UI/ViewController.h"

#include <QPointer>
#include <QWidget>

// A top-level window showing one root screen, which it owns. Showing the
// window makes the root screen appear, hiding it makes it disappear.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    ViewController *rootViewController() const { return m_root; }
    // Replaces (and deletes) the previous root screen.
    void setRootViewController(ViewController *root);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<ViewController> m_root;
};
