#pragma once

#include "admin/ClientNotices.h"
#include "common/ui/Screen.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace admin {

class Services;

// The messages to clients: what waits, what failed and why, what was sent; and where they
// go out (the mail server, this workstation's password file, the status pages' address).
class TfrmOutbox : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmOutbox(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

public Q_SLOTS:
    void btnSaveClick();
    void btnRetryClick();
    void btnRefreshClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    NoticeSettings form() const;
    void showMessages();
    void showDetail(int row);

    ClientNotices &m_notices;
    QList<orders::OutboxMessage> m_messages;
    QLineEdit *m_host;
    QLineEdit *m_port;
    QCheckBox *m_startTls;
    QLineEdit *m_user;
    QLineEdit *m_from;
    QLineEdit *m_passwordFile;
    QLineEdit *m_statusAddress;
    QPushButton *m_save;
    QTableWidget *m_grid;
    QPushButton *m_retry;
    QPushButton *m_refresh;
    QPushButton *m_exit;
    QLabel *m_detail;
};

} // namespace admin
