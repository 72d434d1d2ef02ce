#pragma once

#include "staff/Login.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace core { class Prompt; }
namespace store { class WorkstationSettings; }

namespace shell {

// The login. Three wrong attempts in one showing end it without a login.
class TsrPass : public QDialog
{
    Q_OBJECT

public:
    TsrPass(staff::Login &login, store::WorkstationSettings &workstation, core::Prompt &prompt,
            QWidget *parent = nullptr);

    // The clerk who logged in, after the dialog ended with "Yes".
    const std::optional<staff::LoggedIn> &loggedIn() const { return m_loggedIn; }

public Q_SLOTS:
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    staff::Login &m_login;
    store::WorkstationSettings &m_workstation;
    core::Prompt &m_prompt;
    QLineEdit *m_ePotr;
    QLineEdit *m_ePass;
    int m_failures = 0;
    std::optional<staff::LoggedIn> m_loggedIn;
};

// The first user of a new database chooses the administrator's password, typed twice.
class TsrNewPassword : public QDialog
{
    Q_OBJECT

public:
    TsrNewPassword(staff::Login &login, core::Prompt &prompt, QWidget *parent = nullptr);

public Q_SLOTS:
    void BitBtn1Click();

private:
    staff::Login &m_login;
    core::Prompt &m_prompt;
    QLineEdit *m_ePass1;
    QLineEdit *m_ePass2;
};

} // namespace shell
