/*
 * The return-to-supplier window, built on SupplierReturn. The constructor loads the article's name
 * and the return start, fills the supplier box, and fits the count and serial fields to the stock.
 * getPricesClick shows the newest price for the chosen supplier. btnRecClick gathers the form and
 * passes it to record with the clock and the clerk from the kit; the window is accepted only when
 * record succeeds. A failed start leaves the record button and the supplier box disabled.
 */
#include "stock/ui/uBackDlvr.h"

#include "report/Grid.h"
#include "core/Clock.h"
#include "staff/Session.h"
#include "stock/Services.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace stock {

TfrmBackDlvr::TfrmBackDlvr(Services &services, common::ui::ScreenKit &kit, qint64 partId, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_partId(partId)
    , lbPart(new QLabel)
    , cmbDost(new QComboBox)
    , eLastPrice(new QLineEdit)
    , eInpVal(new QLineEdit)
    , eAmnt(new QSpinBox)
    , cmbSN(new QComboBox)
    , cmbKasa(new QComboBox)
    , btnRec(common::ui::commandButton("btnRec", QStringLiteral("&Запис (Ctrl+S)")))
    , btnCancel(common::ui::commandButton("btnCancel", QStringLiteral("&Отказ")))
{
    setObjectName(QStringLiteral("frmBackDlvr"));
    setWindowTitle(QStringLiteral("Връщане на части към доставчик"));
    lbPart->setObjectName(QStringLiteral("lbPart"));
    cmbDost->setObjectName(QStringLiteral("cmbDost"));
    eLastPrice->setObjectName(QStringLiteral("eLastPrice"));
    eLastPrice->setReadOnly(true);
    eInpVal->setObjectName(QStringLiteral("eInpVal"));
    eInpVal->setReadOnly(true);
    eAmnt->setObjectName(QStringLiteral("eAmnt"));
    cmbSN->setObjectName(QStringLiteral("cmbSN"));
    cmbKasa->setObjectName(QStringLiteral("cmbKasa"));
    cmbKasa->addItems({QStringLiteral("Корекция на задължението към доставчика"),
                       QStringLiteral("Доставчикът връща сумата в брой")});
    // Registers the count box under the field name "pieces".
    setFields({{QStringLiteral("pieces"), eAmnt}});

    auto *form = new QFormLayout;
    form->addRow(lbPart);
    form->addRow(QStringLiteral("&Доставчик:"), cmbDost);
    auto *price = new QHBoxLayout;
    price->addWidget(eLastPrice);
    price->addWidget(eInpVal);
    form->addRow(QStringLiteral("Последна доставна цена:"), price);
    form->addRow(QStringLiteral("&Брой:"), eAmnt);
    form->addRow(QStringLiteral("&Сериен №:"), cmbSN);
    form->addRow(QStringLiteral("&Уреждане:"), cmbKasa);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRec);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(cmbDost, &QComboBox::currentIndexChanged, this, &TfrmBackDlvr::getPricesClick);
    connect(btnRec, &QPushButton::clicked, this, &TfrmBackDlvr::btnRecClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmBackDlvr::closeDiscarding);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this, &TfrmBackDlvr::btnRecClick);

    if (const auto article = attempt([&] { return m_services.catalogue.article(partId); }); article && *article)
        lbPart->setText(QStringList{(*article)->type, (*article)->brand, (*article)->part}.join(u' '));
    const auto start = attempt([&] { return m_services.returns.start(partId); });
    if (start) {
        m_start = *start;
        // Signals are held while the box fills, so getPricesClick runs once, at the end, rather
        // than once per supplier added.
        const QSignalBlocker quiet(cmbDost);
        for (const Supplier &s : m_start.suppliers)
            cmbDost->addItem(s.name, s.id);
    }
    // Nothing to return without a delivery to return it against.
    btnRec->setEnabled(start.has_value());
    cmbDost->setEnabled(start.has_value());
    // The serial list is shown only for an article with serials on the shelf.
    cmbSN->setVisible(!m_start.serials.isEmpty());
    cmbSN->addItems(m_start.serials);
    // The top of the range is at least 1 even with nothing in stock; record refuses a count the
    // stock cannot cover.
    eAmnt->setRange(1, int(std::max<qint64>(1, m_start.inStock)));
    eAmnt->setValue(1);
    // The count stays at 1 for a serialised article, because one piece goes back per serial, and
    // also when stock is 1 or less.
    eAmnt->setEnabled(m_start.serials.isEmpty() && m_start.inStock > 1);
    getPricesClick();
    markInputSaved();
    resize(480, 280);
}

void TfrmBackDlvr::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    cmbDost->setFocus();
}

void TfrmBackDlvr::getPricesClick()
{
    m_price.reset();
    eLastPrice->clear();
    eInpVal->clear();
    // An empty box gives data 0, which leaves the price cleared and stops here.
    const qint64 supplier = cmbDost->currentData().toLongLong();
    if (supplier == 0)
        return;
    // A failed lookup, or a supplier with no logged price, leaves both price fields empty.
    if (const auto price = attempt([&] { return m_services.returns.lastPrice(m_partId, supplier); }); price && *price) {
        m_price = **price;
        eLastPrice->setText(report::amountText(m_price->price));
        eInpVal->setText(store::currencySign(m_price->currency));
    }
}

void TfrmBackDlvr::btnRecClick()
{
    // Ctrl+S reaches this slot even while the button is disabled, so this check stops a save
    // without a start.
    if (!btnRec->isEnabled())
        return;
    // The serial is sent whenever the article has shelf serials, otherwise an empty one.
    // Settlement index 0 corrects the supplier's account and index 1 is the cash refund.
    const ReturnForm form{m_partId, cmbDost->currentData().toLongLong(), eAmnt->value(),
                          cmbSN->isVisible() || !m_start.serials.isEmpty() ? cmbSN->currentText() : QString(),
                          cmbKasa->currentIndex() != 0};
    if (attempt([&] {
            return m_services.returns.record(form, kit().clock.today(), kit().clock.timeOfDay(), kit().session.clerkId);
        }))
        accept();
}

} // namespace stock
