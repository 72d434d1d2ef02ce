/*
 * Edits an invoice's header: its number, dates, VAT, buyer, the people who receive and issue it,
 * and how it is paid. The constructor lays out the form, may ask about VAT registration, fills the
 * edits from the given header, and locks the buyer fields according to the mode. The buyer either
 * comes from the firm register (chooseFirm, then fillFromFirm, with the fields locked) or is typed
 * freely; a person buyer has no firm. read() overlays the edits on m_header, so fields without an
 * edit, such as firmId, carry through. OK sends the result to checkHeader and keeps what it
 * returns.
 */
#include "invoicing/ui/uFactData.h"

#include "core/Clock.h"
#include "invoicing/Services.h"
#include "invoicing/ui/uIzbSmetka.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace invoicing {

using common::ui::commandButton;
using common::ui::named;

TfmFactData::TfmFactData(Services &services, common::ui::ScreenKit &kit, InvoiceMode mode, InvoiceHeader header,
                         ChooseFirm chooseFirm, EditFirm editFirm, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_mode(mode)
    , m_header(std::move(header))
    , m_chooseFirm(std::move(chooseFirm))
    , m_editFirm(std::move(editFirm))
    , eFNo(named(new QLineEdit, "eFNo"))
    , btnNum(commandButton("btnNum", QStringLiteral("Следващ №"), this))
    , eDate(common::ui::dateField("eDate"))
    , DateNa(common::ui::dateField("DateNa"))
    , chkDDS(named(new QCheckBox(QStringLiteral("Регистрация по ЗДДС")), "chkDDS"))
    , cbLice(named(new QComboBox, "cbLice"))
    , rdClient(named(new QRadioButton(QStringLiteral("Регистриран клиент")), "rdClient"))
    , rdFree(named(new QRadioButton(QStringLiteral("Свободно въвеждане")), "rdFree"))
    , lbClient(new QLabel)
    , lbDN(new QLabel)
    , lbBSt(new QLabel)
    , eClient(named(new QLineEdit, "eClient"))
    , eDN(named(new QLineEdit, "eDN"))
    , eBSt(named(new QLineEdit, "eBSt"))
    , eAdres(named(new QLineEdit, "eAdres"))
    , eMol(named(new QLineEdit, "eMol"))
    , eName(named(new QLineEdit, "eName"))
    , eLK(named(new QLineEdit, "eLK"))
    , eOtgClient(named(new QLineEdit, "eOtgClient"))
    , eOtgIzdal(named(new QLineEdit, "eOtgIzdal"))
    , eSystavil(named(new QLineEdit, "eSystavil"))
    , ePlace(named(new QLineEdit, "ePlace"))
    , chkBroy(named(new QCheckBox(QStringLiteral("В брой")), "chkBroy"))
    , chkBank(named(new QCheckBox(QStringLiteral("По банков път")), "chkBank"))
    , grBank(named(new QGroupBox(QStringLiteral("Банкова сметка")), "grBank"))
    , eBanka(named(new QLineEdit, "eBanka"))
    , eKod(named(new QLineEdit, "eKod"))
    , eSmetka(named(new QLineEdit, "eSmetka"))
    , ddsSmetka(named(new QLineEdit, "ddsSmetka"))
    , btnSmetka(commandButton("btnSmetka", QStringLiteral("Избор на сметка"), this))
    , btnEdit(commandButton("btnEdit", QStringLiteral("Редакция на фирмата"), this))
    , btnOk(commandButton("btnOk", QStringLiteral("OK"), this))
    , btnCancel(commandButton("btnCancel", QStringLiteral("Отказ"), this))
{
    setObjectName(QStringLiteral("fmFactData"));
    setWindowTitle(QStringLiteral("Данни за фактурата"));
    // The item order must match BuyerKind's values, because fill, read and cbLiceChange convert
    // between the index and the kind with plain casts.
    cbLice->addItems({QStringLiteral("Фирма"), QStringLiteral("Частно лице")});
    // The number takes digits only, up to ten.
    eFNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), eFNo));
    eFNo->setMaxLength(10);
    // The bank fields are filled only from the account chooser, and the compiler's name only from
    // the header.
    for (QLineEdit *e : {eBanka, eKod, eSmetka, ddsSmetka})
        e->setReadOnly(true);
    eSystavil->setReadOnly(true);
    setFields({{QStringLiteral("number"), eFNo},        {QStringLiteral("clientName"), eClient},
               {QStringLiteral("taxNumber"), eDN},       {QStringLiteral("registrationNumber"), eBSt},
               {QStringLiteral("address"), eAdres},      {QStringLiteral("mol"), eMol},
               {QStringLiteral("receiver"), eName},      {QStringLiteral("place"), ePlace},
               {QStringLiteral("responsibleReceiver"), eOtgClient}, {QStringLiteral("cash"), chkBroy}});

    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(eFNo, 1);
    numberRow->addWidget(btnNum);
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Фактура №:"), numberRow);
    top->addRow(QStringLiteral("Дата:"), eDate);
    top->addRow(QStringLiteral("Дата на получаване:"), DateNa);
    top->addRow(QString(), chkDDS);
    top->addRow(QStringLiteral("Място:"), ePlace);
    auto *buyer = new QFormLayout;
    auto *source = new QHBoxLayout;
    source->addWidget(rdClient);
    source->addWidget(rdFree);
    source->addWidget(btnEdit);
    buyer->addRow(QStringLiteral("Получател:"), cbLice);
    buyer->addRow(QString(), source);
    buyer->addRow(lbClient, eClient);
    buyer->addRow(lbDN, eDN);
    buyer->addRow(lbBSt, eBSt);
    buyer->addRow(QStringLiteral("Адрес:"), eAdres);
    buyer->addRow(QStringLiteral("МОЛ:"), eMol);
    auto *people = new QFormLayout;
    people->addRow(QStringLiteral("Получил:"), eName);
    people->addRow(QStringLiteral("Лична карта №:"), eLK);
    people->addRow(QStringLiteral("Отговорен получател:"), eOtgClient);
    people->addRow(QStringLiteral("Отговорен издател:"), eOtgIzdal);
    people->addRow(QStringLiteral("Съставил:"), eSystavil);
    auto *ways = new QHBoxLayout;
    ways->addWidget(new QLabel(QStringLiteral("Плащане:")));
    ways->addWidget(chkBroy);
    ways->addWidget(chkBank);
    ways->addStretch();
    auto *bank = new QFormLayout(grBank);
    bank->addRow(QStringLiteral("Банка:"), eBanka);
    bank->addRow(QStringLiteral("Код:"), eKod);
    bank->addRow(QStringLiteral("Сметка:"), eSmetka);
    bank->addRow(QStringLiteral("Сметка по ДДС:"), ddsSmetka);
    bank->addRow(QString(), btnSmetka);
    auto *left = new QVBoxLayout;
    left->addLayout(top);
    left->addLayout(buyer);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addLayout(people);
    right->addLayout(ways);
    right->addWidget(grBank);
    right->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *form = new QWidget;
    form->setLayout(columns);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(common::ui::scrolling(form), 1);
    layout->addLayout(buttons);
    setPreferredSize(QSize(900, 520));

    connect(btnOk, &QPushButton::clicked, this, &TfmFactData::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmFactData::reject);
    connect(btnNum, &QPushButton::clicked, this, &TfmFactData::btnNumClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfmFactData::btnEditClick);
    connect(cbLice, &QComboBox::activated, this, &TfmFactData::cbLiceChange);
    connect(rdClient, &QRadioButton::clicked, this, &TfmFactData::rdClientClick);
    connect(rdFree, &QRadioButton::clicked, this, &TfmFactData::rdFreeClick);
    connect(btnSmetka, &QPushButton::clicked, this, &TfmFactData::btnSmetkaClick);
    connect(eClient, &QLineEdit::editingFinished, this, &TfmFactData::eClientExit);
    // Ticking bank opens the chooser, which may untick it again when no account is chosen; the
    // group then shows the final state.
    connect(chkBank, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            btnSmetkaClick();
        grBank->setVisible(chkBank->isChecked());
    });
    const QDate today = kit.clock.today();
    for (QDateEdit *day : {eDate, DateNa})
        day->setMaximumDate(today); // a later day is not accepted

    // The workstation is asked once whether the company is registered for VAT.
    if (m_mode == InvoiceMode::New && !m_services.invoices.vatRegistration()) {
        const bool registered =
            prompt().question(QStringLiteral("ДДС регистрация"),
                              QStringLiteral("Вашата фирма регистрирана ли е по Закона за ДДС?"));
        // The answer sets the header's VAT flag before fill runs, so the checkbox shows it.
        m_services.invoices.setVatRegistration(registered);
        m_header.vat = registered;
    }
    fill(m_header);
    const bool fromPayments = m_mode == InvoiceMode::FromPayments;
    // The source buttons follow whether the header already has a firm.
    rdFree->setChecked(m_header.firmId == 0);
    rdClient->setChecked(m_header.firmId != 0);
    // Sets the labels and locks for the kind that fill put in the combo. Because
    // m_header.buyerKind already matches it, no fields are cleared here.
    cbLiceChange();
    // For payments the buyer is fixed: the kind is disabled, the sources are hidden and the buyer
    // fields are read-only.
    if (fromPayments) {
        cbLice->setEnabled(false);
        rdClient->hide();
        rdFree->hide();
        lockBuyer(true);
    } else if (m_header.firmId != 0) {
        lockBuyer(true);
    }
    markInputSaved();
    // With no number yet, the user types the starting number. Otherwise the number is read-only,
    // and focus goes to the place when it is empty, else to the buyer kind.
    if (m_header.number.isEmpty()) {
        prompt().information(QStringLiteral("Съобщение"), QStringLiteral("Въведете стартoв номер на фактура!"));
        eFNo->setReadOnly(false);
        eFNo->setFocus();
    } else {
        eFNo->setReadOnly(true);
        (ePlace->text().isEmpty() ? static_cast<QWidget *>(ePlace) : cbLice)->setFocus();
    }
}

void TfmFactData::fill(const InvoiceHeader &h)
{
    eFNo->setText(h.number);
    eDate->setDate(h.date);
    DateNa->setDate(h.receiptDate);
    chkDDS->setChecked(h.vat);
    cbLice->setCurrentIndex(int(h.buyerKind));
    eClient->setText(h.clientName);
    eDN->setText(h.taxNumber);
    eBSt->setText(h.registrationNumber);
    eAdres->setText(h.address);
    eMol->setText(h.mol);
    eName->setText(h.receiver);
    eLK->setText(h.idCard);
    eOtgClient->setText(h.responsibleReceiver);
    eOtgIzdal->setText(h.responsibleIssuer);
    eSystavil->setText(h.compiledBy);
    ePlace->setText(h.place);
    chkBroy->setChecked(h.cash);
    chkBank->setChecked(h.bank);
    grBank->setVisible(h.bank);
    eBanka->setText(h.bankName);
    eKod->setText(h.bankCode);
    eSmetka->setText(h.bankAccount);
    ddsSmetka->setText(h.vatAccount);
}

InvoiceHeader TfmFactData::read() const
{
    // Starting from m_header keeps firmId and every field without an edit.
    InvoiceHeader h = m_header;
    h.number = eFNo->text();
    h.date = eDate->date();
    h.receiptDate = DateNa->date();
    h.vat = chkDDS->isChecked();
    // Relies on the combo's item order matching BuyerKind.
    h.buyerKind = BuyerKind(cbLice->currentIndex());
    h.clientName = eClient->text();
    h.taxNumber = eDN->text();
    h.registrationNumber = eBSt->text();
    h.address = eAdres->text();
    h.mol = eMol->text();
    h.receiver = eName->text();
    h.idCard = eLK->text();
    h.responsibleReceiver = eOtgClient->text();
    h.responsibleIssuer = eOtgIzdal->text();
    h.compiledBy = eSystavil->text();
    h.place = ePlace->text();
    h.cash = chkBroy->isChecked();
    h.bank = chkBank->isChecked();
    h.bankName = eBanka->text();
    h.bankCode = eKod->text();
    h.bankAccount = eSmetka->text();
    h.vatAccount = ddsSmetka->text();
    return h;
}

void TfmFactData::lockBuyer(bool locked)
{
    for (QLineEdit *e : {eClient, eDN, eBSt, eAdres, eMol})
        e->setReadOnly(locked);
}

void TfmFactData::cbLiceChange()
{
    const bool person = cbLice->currentIndex() == int(BuyerKind::Person);
    lbClient->setText(person ? QStringLiteral("Име и фамилия") : QStringLiteral("Наименование на фирмата"));
    lbDN->setText(person ? QStringLiteral("ЕГН") : QStringLiteral("Данъчен №"));
    lbBSt->setText(person ? QStringLiteral("Лична карта") : QStringLiteral("Булстат"));
    // The registration field holds up to 9 characters for a person and 13 for a firm.
    eBSt->setMaxLength(person ? 9 : 13);
    // The register sources and firm editing are offered only for a firm buyer outside payment
    // mode; firm editing also needs an edit callback.
    const bool sources = !person && m_mode != InvoiceMode::FromPayments;
    rdClient->setVisible(sources);
    rdFree->setVisible(sources);
    btnEdit->setVisible(sources && m_editFirm);
    // Only a change from firm to person clears the buyer and people fields and drops the firm. For
    // example, a firm invoice switched to a private person starts blank in free entry, while
    // switching back to firm keeps what was typed.
    if (person && m_header.buyerKind != BuyerKind::Person) {
        for (QLineEdit *e : {eClient, eDN, eBSt, eAdres, eMol, eName, eOtgClient, eLK})
            e->clear();
        m_header.firmId = 0;
        rdFree->setChecked(true);
        lockBuyer(false);
    }
    m_header.buyerKind = person ? BuyerKind::Person : BuyerKind::Firm;
    // A person answers for the invoice and receives it: the name stands in those fields.
    for (QLineEdit *e : {eMol, eName, eOtgClient, eLK})
        e->setReadOnly(person);
    // A firm buyer with no register firm is typed freely, so its fields unlock.
    if (!person && m_header.firmId == 0)
        lockBuyer(false);
}

void TfmFactData::eClientExit()
{
    // Only a person buyer's name is copied into the fields below.
    if (cbLice->currentIndex() != int(BuyerKind::Person))
        return;
    const QString name = eClient->text().trimmed();
    // The trimmed name fills the MOL, receiver and responsible-receiver fields, which are
    // read-only for a person; the ID card field is left alone.
    for (QLineEdit *e : {eMol, eName, eOtgClient})
        e->setText(name);
}

void TfmFactData::rdClientClick()
{
    // With no chooser, or nothing chosen, the buyer falls back to free entry; the fields of a
    // previously chosen firm are then cleared by rdFreeClick.
    const std::optional<qint64> firm = m_chooseFirm ? m_chooseFirm() : std::nullopt;
    if (!firm) {
        rdFree->setChecked(true);
        if (m_header.firmId != 0)
            rdFreeClick();
        return;
    }
    InvoiceHeader h = read();
    // When filling from the firm fails, the fields and firmId stay as they were.
    if (!kit().guard([&] { m_services.invoices.fillFromFirm(h, *firm); }))
        return;
    m_header.firmId = h.firmId;
    // The firm's data replace the buyer and receiver fields, and the ID card is cleared.
    for (const auto &[edit, text] : {std::pair{eClient, h.clientName}, {eDN, h.taxNumber}, {eBSt, h.registrationNumber},
                                     {eAdres, h.address}, {eMol, h.mol}, {eName, h.receiver},
                                     {eOtgClient, h.responsibleReceiver}, {eLK, QString()}})
        edit->setText(text);
    rdClient->setChecked(true);
    lockBuyer(true);
}

void TfmFactData::rdFreeClick()
{
    // Fields are cleared only when leaving a register firm, so freely typed text survives repeated
    // clicks.
    if (m_header.firmId != 0) {
        for (QLineEdit *e : {eClient, eDN, eBSt, eAdres, eMol})
            e->clear();
    }
    m_header.firmId = 0;
    lockBuyer(false);
}

void TfmFactData::btnSmetkaClick()
{
    TfmIzbSmetka chooser(m_services, kit(), this);
    // An accepted choice fills the bank fields and ticks bank payment.
    if (chooser.exec() == QDialog::Accepted && chooser.chosen()) {
        const BankAccount &a = *chooser.chosen();
        eBanka->setText(a.name);
        eKod->setText(a.code);
        eSmetka->setText(a.account);
        ddsSmetka->setText(a.vatAccount);
        chkBank->setChecked(true);
    } else if (eSmetka->text().isEmpty()) {
        // No account: paid in cash only.
        chkBank->setChecked(false);
        chkBroy->setChecked(true);
    }
    // The group follows the tick in every branch; cancelling while an account is already shown
    // keeps that account and both ticks as they were.
    grBank->setVisible(chkBank->isChecked());
}

void TfmFactData::btnEditClick()
{
    // Only the header changes: an invoice issued to the firm keeps what it was issued with.
    if (m_header.firmId == 0 || !m_editFirm || cbLice->currentIndex() != int(BuyerKind::Firm))
        return;
    // After the firm is edited its data are read again; the receiver and ID card keep what was
    // typed.
    m_editFirm(m_header.firmId);
    InvoiceHeader h = read();
    if (!kit().guard([&] { m_services.invoices.fillFromFirm(h, m_header.firmId); }))
        return;
    for (const auto &[edit, text] : {std::pair{eClient, h.clientName}, {eDN, h.taxNumber}, {eBSt, h.registrationNumber},
                                     {eAdres, h.address}, {eMol, h.mol}, {eOtgClient, h.responsibleReceiver}})
        edit->setText(text);
}

void TfmFactData::btnNumClick()
{
    // attempt yields an optional result that holds an optional number; the field changes only when
    // a number comes back.
    if (const auto next = attempt([this] { return m_services.invoices.nextNumber(); }); next && *next)
        eFNo->setText(**next);
}

void TfmFactData::btnOkClick()
{
    const InvoiceHeader typed = read();
    // checkHeader may return a changed header. That header, not the typed one, becomes m_header,
    // and the input is marked saved before the dialog closes.
    if (const auto checked = attempt([&] { return m_services.invoices.checkHeader(typed, m_mode); })) {
        m_header = *checked;
        markInputSaved();
        accept();
    }
}

} // namespace invoicing
