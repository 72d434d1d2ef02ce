/*
 * Edits the serial numbers of one delivery line, and m_serials is the only copy of the list.
 * btnAddClick passes each typed number, with the numbers already listed, to the delivery's
 * checkSerial and appends the value it returns. btnDelClick removes the selected row. After every
 * change, refresh rebuilds the list widget and the count label from m_serials.
 */
#include "stock/ui/uSN.h"

#include "stock/Delivery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QVBoxLayout>

namespace stock {

TfrmSN::TfrmSN(const Delivery &delivery, qint64 partId, QStringList serials, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_delivery(delivery)
    , m_partId(partId)
    , m_serials(std::move(serials))
    , lstSN(new QListWidget)
    , eSN(new QLineEdit)
    , lbCount(new QLabel)
    , btnAdd(common::ui::commandButton("btnAdd", QStringLiteral("&Добави")))
    , btnDel(common::ui::commandButton("btnDel", QStringLiteral("&Изтрий (Del)")))
    , btnOk(common::ui::commandButton("btnOk", QStringLiteral("&Готово")))
{
    setObjectName(QStringLiteral("frmSN"));
    setWindowTitle(QStringLiteral("Серийни номера"));
    lstSN->setObjectName(QStringLiteral("lstSN"));
    eSN->setObjectName(QStringLiteral("eSN"));
    lbCount->setObjectName(QStringLiteral("lbCount"));
    // What serial numbers are made of: Latin letters, digits, "-", "/" and "\".
    eSN->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-/0-9\\\\A-Za-z ]*")), eSN));
    setFields({{QStringLiteral("serial"), eSN}});

    auto *entry = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Сериен №:"));
    label->setBuddy(eSN);
    entry->addWidget(label);
    entry->addWidget(eSN, 1);
    entry->addWidget(btnAdd);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lbCount);
    buttons->addStretch();
    buttons->addWidget(btnDel);
    buttons->addWidget(btnOk);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(lstSN, 1);
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmSN::btnAddClick);
    connect(eSN, &QLineEdit::returnPressed, this, &TfrmSN::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmSN::btnDelClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmSN::accept);
    connect(new QShortcut(QKeySequence(Qt::Key_Delete), lstSN), &QShortcut::activated, this, &TfrmSN::btnDelClick);
    refresh();
    // The starting list counts as saved input, so an untouched form is not treated as holding
    // typed data.
    markInputSaved();
    resize(340, 380);
}

void TfrmSN::refresh()
{
    lstSN->clear();
    lstSN->addItems(m_serials);
    lbCount->setText(QStringLiteral("Брой: %1").arg(m_serials.size()));
}

void TfrmSN::btnAddClick()
{
    // attempt yields an empty result when checkSerial refuses. The numbers already listed are
    // passed in so the check can compare against them. The value appended is the one returned, not
    // the raw text.
    const auto serial = attempt([&] { return m_delivery.checkSerial(m_partId, eSN->text(), m_serials); });
    if (!serial) {
        // The refused text stays selected, so typing the next number replaces it.
        eSN->selectAll();
        return;
    }
    m_serials.append(*serial);
    refresh();
    eSN->clear();
    // The entry is empty again after the append, so nothing typed is pending.
    markInputSaved();
    eSN->setFocus();
}

void TfrmSN::btnDelClick()
{
    const int row = lstSN->currentRow();
    if (row < 0)
        return;
    m_serials.removeAt(row);
    refresh();
    // Keeps the selection at the same place or on the new last row. For example, with 3 rows,
    // deleting row 2 selects min(2, 1) = 1. Deleting the only row gives min(0, -1) = -1, which
    // leaves no row current.
    lstSN->setCurrentRow(std::min(row, int(m_serials.size()) - 1));
}

} // namespace stock
