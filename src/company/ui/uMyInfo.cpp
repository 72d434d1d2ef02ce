/*
 * The company data form. Its eight line edits are paired with the same field names that
 * CompanyInfo::save gives in its refusals, and the stored row is loaded into them. Save passes
 * formData to the service through attempt. Whether the Cancel button is enabled is the single flag
 * that lets reject and a window close go ahead; first-start mode starts it disabled and a
 * successful save enables it.
 */
#include "company/ui/uMyInfo.h"


#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace company {

TfrmMyInfo::TfrmMyInfo(CompanyInfo &service, common::ui::ScreenKit &kit, Mode mode, QWidget *parent)
    : Screen(kit, parent)
    , m_service(service)
{
    setObjectName(QStringLiteral("frmMyInfo"));
    setWindowTitle(QStringLiteral("Информация за фирмата"));
    auto *form = new QFormLayout;
    m_eName = addField(QStringLiteral("eName"), QStringLiteral("Име на фирмата:"), form);
    m_eNDR = addField(QStringLiteral("eNDR"), QStringLiteral("Данъчен номер:"), form);
    m_eBul = addField(QStringLiteral("eBul"), QStringLiteral("БУЛСТАТ:"), form);
    m_eAdres = addField(QStringLiteral("eAdres"), QStringLiteral("Адрес:"), form);
    m_eMol = addField(QStringLiteral("eMol"), QStringLiteral("МОЛ:"), form);
    m_eServName = addField(QStringLiteral("eServName"), QStringLiteral("Име на сервиза:"), form);
    m_eServAdres = addField(QStringLiteral("eServAdres"), QStringLiteral("Адрес на сервиза:"), form);
    m_eServPhones = addField(QStringLiteral("eServPhones"), QStringLiteral("Телефони на сервиза:"), form);
    // The tax number takes digits only.
    m_eNDR->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_eNDR));
    // With the ten-character cap, a too-short entry is the only ndr length error save can still
    // report.
    m_eNDR->setMaxLength(10);
    // Thirteen is the longer of the two lengths save accepts, so nine-character entries fit too.
    m_eBul->setMaxLength(13);
    setFields({{QStringLiteral("name"), m_eName},
               {QStringLiteral("ndr"), m_eNDR},
               {QStringLiteral("bulstat"), m_eBul},
               {QStringLiteral("adres"), m_eAdres},
               {QStringLiteral("mol"), m_eMol},
               {QStringLiteral("serviceName"), m_eServName},
               {QStringLiteral("serviceAddress"), m_eServAdres},
               {QStringLiteral("servicePhones"), m_eServPhones}});

    auto *buttons = new QDialogButtonBox;
    m_btnRec = buttons->addButton(QStringLiteral("Запис"), QDialogButtonBox::AcceptRole);
    m_btnRec->setObjectName(QStringLiteral("btnRec"));
    m_btnRec->setDefault(true);
    m_btnCancel = buttons->addButton(QStringLiteral("Отказ"), QDialogButtonBox::RejectRole);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setEnabled(mode == Mode::Edit);
    connect(m_btnRec, &QPushButton::clicked, this, &TfrmMyInfo::btnRecClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmMyInfo::btnCancelClick);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The outer test is whether loading succeeded, the inner one whether a row exists; when either
    // fails, the fields stay empty.
    if (const auto loaded = attempt([this] { return m_service.load(); }); loaded && *loaded) {
        const CompanyData *stored = &**loaded;
        m_eName->setText(stored->name);
        m_eNDR->setText(stored->ndr);
        m_eBul->setText(stored->bulstat);
        m_eAdres->setText(stored->adres);
        m_eMol->setText(stored->mol);
        m_eServName->setText(stored->serviceName);
        m_eServAdres->setText(stored->serviceAddress);
        m_eServPhones->setText(stored->servicePhones);
    }
    markInputSaved();
    m_eName->setFocus();
    resize(520, sizeHint().height());
}

QLineEdit *TfrmMyInfo::addField(const QString &objectName, const QString &label, QFormLayout *form)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    form->addRow(label, edit);
    return edit;
}

CompanyData TfrmMyInfo::formData() const
{
    return {m_eName->text(),      m_eNDR->text(),      m_eBul->text(),       m_eAdres->text(),
            m_eMol->text(),       m_eServName->text(), m_eServAdres->text(), m_eServPhones->text()};
}

void TfrmMyInfo::btnRecClick()
{
    // An empty result simply leaves the form open for correction.
    const auto saved = attempt([this] { return m_service.save(formData()); });
    if (!saved)
        return;
    // Only the name is written back from the saved row; the other trimmed fields keep their typed
    // text in the form.
    m_eName->setText(saved->name);
    // Enabling Cancel before accept makes the overridden reject and closeEvent behave as in edit
    // mode from now on.
    m_btnCancel->setEnabled(true);
    accept();
}

void TfrmMyInfo::btnCancelClick()
{
    reject();
}

void TfrmMyInfo::reject()
{
    // On the first start only a successful save closes the form.
    if (m_btnCancel->isEnabled())
        Screen::reject();
}

void TfrmMyInfo::closeEvent(QCloseEvent *event)
{
    // Closing by the window frame follows the same rule as Cancel: it is ignored until Cancel is
    // enabled.
    if (m_btnCancel->isEnabled())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace company
