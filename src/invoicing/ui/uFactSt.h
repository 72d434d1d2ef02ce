#pragma once

#include "common/ui/Screen.h"
#include "invoicing/Invoices.h"

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace common::ui { class MoneyEdit; }

namespace invoicing {

class Services;

// The lines of an invoice, its figures and words, and the cash/bank split; stores and
// prints it. Once stored it only prints ("Печат"): no second invoice comes of it. A
// stored invoice opened again is printed as it was stored.
class TfmFactSt : public common::ui::Screen
{
    Q_OBJECT

public:
    // Opens the header again; the header as confirmed, or none when it was cancelled.
    using EditHeader = std::function<std::optional<InvoiceHeader>(const InvoiceHeader &)>;

    // A new invoice (of the payments `payments` of the buyer firm, when given).
    TfmFactSt(Services &services, common::ui::ScreenKit &kit, InvoiceHeader header, InvoiceDraft draft,
              EditHeader editHeader, QList<qint64> payments = {}, QWidget *parent = nullptr);
    // The reprint of a stored invoice.
    TfmFactSt(Services &services, common::ui::ScreenKit &kit, InvoiceDocument stored, QWidget *parent = nullptr);

    const InvoiceDraft &draft() const { return m_draft; }
    bool stored() const { return m_stored; }

public Q_SLOTS:
    void btnAddClick();
    void btnOtstClick();
    void btnDelClick();
    void Button2Click();
    void btnPrevClick();
    void btnOkClick();
    void btnExitClick();
    void reject() override;

private:
    void build();
    void refresh();
    void printOnly();
    InvoiceDocument document();

    Services &m_services;
    InvoiceHeader m_header;
    InvoiceDraft m_draft;
    EditHeader m_editHeader;
    QList<qint64> m_payments;
    std::optional<InvoiceDocument> m_printed; // what prints once stored, or the reprint
    bool m_stored = false;
    QTableWidget *grid;
    QLabel *SumNoDDS;
    QLabel *stDDS;
    QLabel *SumDDS;
    QLabel *lbBroy;
    QLabel *lbBank;
    QLabel *lbSumBroy;
    QLabel *lbSumBank;
    common::ui::MoneyEdit *sumBroy;
    common::ui::MoneyEdit *sumBank;
    QPushButton *btnAdd;
    QPushButton *btnOtst;
    QPushButton *btnDel;
    QPushButton *Button2;
    QPushButton *btnPrev;
    QPushButton *btnOk;
    QPushButton *btnExit;
};

} // namespace invoicing
