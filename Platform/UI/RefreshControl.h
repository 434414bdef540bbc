#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The spinner a table shows above its first row while its list refreshes.
// It takes no room until refreshing begins; the table it is given to
// (TableView::setRefreshControl) then makes room for it above the rows.
//
// Desktop lists are not pulled, so a person asks for a refresh through a
// command: sendValueChanged() is that request, it begins refreshing and
// tells `valueChanged`, which whoever reloads the list listens to.
// endRefreshing() is called by the owner once the reload has ended, however
// it ended.
class RefreshControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 36;

    explicit RefreshControl(QWidget *parent = nullptr);

    bool isRefreshing() const { return m_refreshing; }
    void beginRefreshing();
    void endRefreshing();
    // A person asked for a refresh: begins refreshing and emits valueChanged.
    void sendValueChanged();

    QSize sizeHint() const override { return {height, height}; }

Q_SIGNALS:
    void valueChanged();
    void refreshingChanged(bool refreshing);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QVariantAnimation> m_spin;
    qreal m_angle = 0;
    bool m_refreshing = false;
};
