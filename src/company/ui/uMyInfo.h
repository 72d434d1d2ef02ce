#pragma once

#include "common/ui/Screen.h"
#include "company/CompanyInfo.h"


class QLineEdit;
class QPushButton;

namespace company {

// The firm's own data. On the very first start the user cannot leave it before a save
// succeeds; opened later by its command it can be cancelled, leaving the stored row as
// it was.
class TfrmMyInfo : public common::ui::Screen
{
    Q_OBJECT

public:
    enum class Mode { FirstStart, Edit };

    TfrmMyInfo(CompanyInfo &service, common::ui::ScreenKit &kit, Mode mode, QWidget *parent = nullptr);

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
