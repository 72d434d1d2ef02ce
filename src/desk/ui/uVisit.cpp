/*
 * Records a visit as done. The clerk list is filled once, from the active clerks, with each
 * person's id kept as item data. OK, or Enter in the note, passes the visit id, the chosen clerk's
 * id and the note to contracts.visitDone, and the dialog closes only when that call succeeds.
 */
#include "desk/ui/uVisit.h"

#include "desk/Services.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk {

using common::ui::named;

TfrmVisit::TfrmVisit(Services &services, common::ui::ScreenKit &kit, qint64 visitId, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_visit(visitId)
    , cmbClerk(named(new QComboBox, "cmbClerk"))
    , eNote(named(new QLineEdit, "eNote"))
    , BitBtn1(common::ui::commandButton("BitBtn1", QStringLiteral("&OK")))
    , BitBtn2(common::ui::commandButton("BitBtn2", QStringLiteral("Отказ")))
{
    setObjectName(QStringLiteral("frmVisit"));
    setWindowTitle(QStringLiteral("Отчет на посещение"));
    // If the clerks cannot be read, attempt yields nothing and the list stays empty.
    if (const auto clerks = attempt([&] { return services.contracts.activeClerks(); }))
        for (const Person &p : *clerks)
            cmbClerk->addItem(p.name, p.id);
    setFields({{QStringLiteral("technician"), cmbClerk}});
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Служител:"), cmbClerk);
    form->addRow(QStringLiteral("&Бележка:"), eNote);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setTabOrder(cmbClerk, eNote);
    setTabOrder(eNote, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setPreferredSize(QSize(420, 140));
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmVisit::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmVisit::reject);
    // Enter in the note acts as OK.
    connect(eNote, &QLineEdit::returnPressed, this, &TfrmVisit::BitBtn1Click);
    cmbClerk->setFocus();
    markInputSaved();
}

void TfrmVisit::BitBtn1Click()
{
    // With an empty list no row is current, so 0 is sent as the clerk.
    const qint64 clerk = cmbClerk->currentIndex() >= 0 ? cmbClerk->currentData().toLongLong() : 0;
    const QString note = eNote->text();
    // On failure the dialog stays open, keeping the chosen clerk and the note.
    if (!attempt([&] { return m_services.contracts.visitDone(m_visit, clerk, note); }))
        return;
    // The input is marked saved before closing, as it is now recorded.
    markInputSaved();
    accept();
}

} // namespace desk
