/*
 * Lets the user pick a client firm from a table backed by `FirmListModel` over the client service.
 * `find()` refills the table from the search text on every edit, and once at start from `startAt`,
 * then makes the first firm current. `chosen()` reads the firm at the table's current row, and
 * `btnOkClick` accepts only when there is one. `btnNewClick` runs the `OpenRegister` callback,
 * reloads the returned firm by id, searches for its name and makes that firm's row current.
 */
#include "stock/ui/uIzbFirm.h"

#include "stock/ClientModels.h"
#include "stock/Services.h"
#include "stock/ui/SaleFields.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

TfrmIzbFirm::TfrmIzbFirm(Services &services, common::ui::ScreenKit &kit, OpenRegister openRegister,
                         const QString &startAt, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_openRegister(std::move(openRegister))
    , m_model(new FirmListModel(services.clients, this))
    , eFind(new QLineEdit)
    , listFirms(readOnlyGrid("listFirms", m_model))
    , btnNew(common::ui::commandButton("btnNew", QStringLiteral("&Нов клиент")))
    , btnOk(common::ui::commandButton("btnOk", QStringLiteral("&Избор")))
    , btnCancel(common::ui::commandButton("btnCancel", QStringLiteral("&Отказ")))
{
    setObjectName(QStringLiteral("frmIzbFirm"));
    setWindowTitle(QStringLiteral("Избор на фирма"));
    eFind->setObjectName(QStringLiteral("eFind"));
    eFind->setPlaceholderText(QStringLiteral("първите букви на името"));
    listFirms->horizontalHeader()->setStretchLastSection(true);
    // Of the columns from `TaxNumberColumn` up to the last, only `AddressColumn` stays visible;
    // the columns before `TaxNumberColumn` are left as they are.
    for (int c = FirmListModel::TaxNumberColumn; c < FirmListModel::ColumnCount; ++c)
        listFirms->setColumnHidden(c, c != FirmListModel::AddressColumn);
    // Without a callback there is no new-client button, and `btnNewClick` returns early as well.
    btnNew->setVisible(bool(m_openRegister));

    auto *label = new QLabel(QStringLiteral("&Фирма:"));
    label->setBuddy(eFind);
    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(eFind, 1);
    top->addWidget(btnNew);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(listFirms, 1);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TfrmIzbFirm::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmIzbFirm::reject);
    connect(btnNew, &QPushButton::clicked, this, &TfrmIzbFirm::btnNewClick);
    connect(listFirms, &QTableView::activated, this, &TfrmIzbFirm::btnOkClick);
    connect(eFind, &QLineEdit::textEdited, this, &TfrmIzbFirm::find);
    // Enter in the search field chooses the current row without the focus ever leaving the field.
    connect(eFind, &QLineEdit::returnPressed, this, &TfrmIzbFirm::btnOkClick);
    setTabOrder(eFind, listFirms);

    // `setText` does not emit `textEdited`, so the starting search has to be run by the explicit
    // `find()` that follows.
    eFind->setText(startAt.trimmed());
    find();
    markInputSaved(); // a choice is no input to keep
    setPreferredSize(QSize(560, 420));
    eFind->setFocus();
}

void TfrmIzbFirm::find()
{
    // When the model fails to refill, the method returns before moving the current row or resizing
    // columns.
    if (!attempt([&] { m_model->show(eFind->text()); }))
        return;
    // Making the first match current lets Enter in the search field choose it at once.
    if (m_model->rowCount() > 0)
        listFirms->setCurrentIndex(m_model->index(0, FirmListModel::NameColumn));
    listFirms->resizeColumnToContents(FirmListModel::NameColumn);
    markInputSaved();
}

std::optional<Firm> TfrmIzbFirm::chosen() const
{
    const QModelIndex current = listFirms->currentIndex();
    // The row check guards against a current index left beyond the model's rows.
    if (!current.isValid() || current.row() >= m_model->rowCount())
        return std::nullopt;
    return m_model->firm(current.row());
}

void TfrmIzbFirm::btnOkClick()
{
    if (chosen())
        accept();
}

void TfrmIzbFirm::btnNewClick()
{
    if (!m_openRegister)
        return;
    const auto id = m_openRegister();
    if (!id)
        return;
    const auto firm = attempt([&] { return m_services.clients.byId(*id); });
    // The outer result is empty when the lookup failed; the inner one is empty when no firm has
    // that id. In either case the list is left untouched.
    if (!firm || !*firm)
        return;
    // Searching by the new firm's full name narrows the list. Its row is then found by id, because
    // other firms can share that name's first letters.
    eFind->setText((*firm)->name);
    find();
    const int row = m_model->rowOf(*id);
    // `rowOf` returns a negative value when the firm is not among the rows shown; the current row
    // then stays at the first match.
    if (row >= 0)
        listFirms->setCurrentIndex(m_model->index(row, FirmListModel::NameColumn));
    listFirms->setFocus();
}

} // namespace stock
