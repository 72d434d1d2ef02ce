/*
 * The login dialog and the dialog that sets the administrator's password on a new database, both
 * built from shared helpers for the line edits and the button box. Each OK button is connected to
 * its own BitBtn1Click, which checks the input before accepting, while Cancel is wired to reject
 * inside the helper. TsrPass resets its fields and failure count on every showing and, on success,
 * stores the clerk's nick in the workstation settings.
 */
#include "shell/uPass.h"

#include "core/Prompt.h"
#include "store/WorkstationSettings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {
QLineEdit *lineEdit(const QString &objectName, bool password)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// Only Cancel is connected here; accepted() is left unconnected. Each dialog finds OK by its
// object name "BitBtn1" and connects it to its own check, which alone calls accept.
QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("Вход"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button, OK is clicked by Enter in either field.
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Отказ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}
} // namespace

TsrPass::TsrPass(staff::Login &login, store::WorkstationSettings &workstation, core::Prompt &prompt, QWidget *parent)
    : QDialog(parent)
    , m_login(login)
    , m_workstation(workstation)
    , m_prompt(prompt)
    , m_ePotr(lineEdit(QStringLiteral("ePotr"), false))
    , m_ePass(lineEdit(QStringLiteral("ePass"), true))
{
    setObjectName(QStringLiteral("srPass"));
    setWindowTitle(QStringLiteral("Вход в програмата"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Потребител:"), m_ePotr);
    form->addRow(QStringLiteral("Парола:"), m_ePass);
    QDialogButtonBox *buttons = okCancel(this);
    connect(buttons->findChild<QPushButton *>(QStringLiteral("BitBtn1")), &QPushButton::clicked, this,
            &TsrPass::BitBtn1Click);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(360, sizeHint().height());
}

// Every showing starts over with the stored user name, an empty password and no failures, so the
// limit of three counts per showing.
void TsrPass::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_ePotr->setText(m_workstation.user()); // "Administrator" on a first start
    m_ePass->clear();
    m_ePass->setFocus();
    m_failures = 0;
}

void TsrPass::BitBtn1Click()
{
    // The trimmed text is written back into the fields. An empty password is checked before an
    // empty name and gets the focus.
    m_ePotr->setText(m_ePotr->text().trimmed());
    m_ePass->setText(m_ePass->text().trimmed());
    if (m_ePass->text().isEmpty()) {
        m_ePass->setFocus();
        return;
    }
    if (m_ePotr->text().isEmpty()) {
        m_ePotr->setFocus();
        return;
    }
    // This is overwritten on every attempt, so after a failed one, including the third, loggedIn()
    // holds no value.
    m_loggedIn = m_login.authenticate(m_ePotr->text(), m_ePass->text());
    if (m_loggedIn) {
        m_workstation.setUser(m_loggedIn->nick);
        accept();
        return;
    }
    // The pre-increment counts this attempt, so the counter goes 1, 2, 3, and the third failure
    // shows the farewell and rejects.
    if (++m_failures >= 3) {
        m_prompt.error(QStringLiteral("Грешка"), QStringLiteral("Сгрешихте 3 пъти. Довиждане"));
        reject();
        return;
    }
    m_prompt.error(QStringLiteral("Грешка"), QStringLiteral("Грешно име и/или парола. Опитайте пак"));
    m_ePass->clear();
    m_ePotr->selectAll();
    m_ePotr->setFocus();
}

TsrNewPassword::TsrNewPassword(staff::Login &login, core::Prompt &prompt, QWidget *parent)
    : QDialog(parent)
    , m_login(login)
    , m_prompt(prompt)
    , m_ePass1(lineEdit(QStringLiteral("ePass1"), true))
    , m_ePass2(lineEdit(QStringLiteral("ePass2"), true))
{
    setObjectName(QStringLiteral("srNewPassword"));
    setWindowTitle(QStringLiteral("Парола на администратора"));
    auto *intro = new QLabel(QStringLiteral("Базата данни е нова. Изберете парола за потребителя Administrator."));
    intro->setWordWrap(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Парола:"), m_ePass1);
    form->addRow(QStringLiteral("Още веднъж:"), m_ePass2);
    QDialogButtonBox *buttons = okCancel(this);
    QPushButton *ok = buttons->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    ok->setText(QStringLiteral("Запис"));
    connect(ok, &QPushButton::clicked, this, &TsrNewPassword::BitBtn1Click);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(380, sizeHint().height());
}

void TsrNewPassword::BitBtn1Click()
{
    // Whether the two entries match and are acceptable is decided by staff::Login, not here.
    const auto set = m_login.setAdministratorPassword(m_ePass1->text(), m_ePass2->text());
    if (!set) {
        m_prompt.show(set.error());
        // The error names a field by object name, and that line edit is selected and focused. A
        // name matching no line edit only shows the message.
        if (auto *field = findChild<QLineEdit *>(set.error().field)) {
            field->selectAll();
            field->setFocus();
        }
        return;
    }
    accept();
}

} // namespace shell
