#pragma once

#include "company/CompanyInfo.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace core { class Prompt; }

namespace company {

// The firm's own data. On the very first start the user cannot leave it before a save
// succeeds; opened later by its command it can be cancelled, leaving the stored row as
// it was.
class TfrmMyInfo : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { FirstStart, Edit };

    TfrmMyInfo(CompanyInfo &service, core::Prompt &prompt, Mode mode, QWidget *parent = nullptr);

    CompanyData formData() const;

public Q_SLOTS:
    void btnRecClick();
    void btnCancelClick();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *addField(const QString &objectName, const QString &label, class QFormLayout *form);

    CompanyInfo &m_service;
    core::Prompt &m_prompt;
    QLineEdit *m_eName;
    QLineEdit *m_eNDR;
    QLineEdit *m_eBul;
    QLineEdit *m_eAdres;
    QLineEdit *m_eMol;
    QLineEdit *m_eServName;
    QLineEdit *m_eServAdres;
    QLineEdit *m_eServPhones;
    QPushButton *m_btnRec;
    QPushButton *m_btnCancel;
};

} // namespace company
