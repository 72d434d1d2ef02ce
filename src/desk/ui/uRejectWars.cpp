#include "desk/ui/uRejectWars.h"

#include "common/ui/OptionalDate.h"
#include "common/ui/TemplatePrinter.h"
#include "core/Clock.h"
#include "desk/RefusalModel.h"
#include "desk/Services.h"
#include "report/ui/GridReport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace desk {

namespace {
constexpr RefusalCriterion kCriteria[] = {RefusalCriterion::All,    RefusalCriterion::Number, RefusalCriterion::Client,
                                          RefusalCriterion::Serial, RefusalCriterion::Model,  RefusalCriterion::Make};
} // namespace

TfrmRejectWars::TfrmRejectWars(Services &services, common::ui::ScreenKit &kit, std::optional<qint64> order,
                               QWidget *parent)
    : Screen(kit, parent)
    , m_refusals(services.refusals)
    , m_fixedOrder(order)
    , m_model(new RefusalModel(this))
    , BitBtn1(common::ui::commandButton("BitBtn1", QStringLiteral("&Търсене")))
    , BitBtn2(common::ui::commandButton("BitBtn2", QStringLiteral("&Нов протокол")))
    , BitBtn3(common::ui::commandButton("BitBtn3", QStringLiteral("Печат п&ротокол")))
    , BitBtn4(common::ui::commandButton("BitBtn4", QStringLiteral("Печат с&писък")))
    , btnClose(common::ui::commandButton("btnClose", QStringLiteral("Изхо&д")))
    , StaticText1(common::ui::named(new QLabel, "StaticText1"))
    , pSearch(common::ui::named(new QFrame, "pSearch"))
    , eSearch(common::ui::named(new QLineEdit, "eSearch"))
    , chkPeriod(common::ui::named(new QCheckBox(QStringLiteral("За &период")), "chkPeriod"))
    , date1(new common::ui::OptionalDate("date1"))
    , date2(new common::ui::OptionalDate("date2"))
    , BitBtn5(common::ui::commandButton("BitBtn5", QStringLiteral("Тър&си")))
    , grid(common::ui::named(new QTableView, "grid"))
    , memoReason(common::ui::named(new QPlainTextEdit, "memoReason"))
    , pAdd(common::ui::named(new QFrame, "pAdd"))
    , ePor(common::ui::named(new QLineEdit, "ePor"))
    , dxMemo1(common::ui::named(new QPlainTextEdit, "dxMemo1"))
    , btnOk(common::ui::commandButton("btnOk", QStringLiteral("&Запис и печат")))
    , btnExit(common::ui::commandButton("btnExit", QStringLiteral("Отказ")))
{
    setObjectName(QStringLiteral("frmRejectWars"));
    setWindowTitle(QStringLiteral("Протоколи за отказани гаранции"));
    setSizeGripEnabled(true);
    setFields({{QStringLiteral("search"), eSearch}, {QStringLiteral("order"), ePor}, {QStringLiteral("reasons"), dxMemo1}});

    // The search panel.
    pSearch->setFrameShape(QFrame::StyledPanel);
    auto *search = new QGridLayout(pSearch);
    auto *criteria = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        auto *button = new QRadioButton(RefusalProtocols::caption(kCriteria[i]));
        button->setObjectName(QStringLiteral("rb%1").arg(i));
        criteria->addButton(button, i);
        m_criteria.append(button);
        search->addWidget(button, i % 3, i / 3);
    }
    m_criteria.front()->setChecked(true);
    auto *searchCaption = new QLabel(QStringLiteral("Т&екст:"));
    searchCaption->setBuddy(eSearch);
    search->addWidget(searchCaption, 0, 2);
    search->addWidget(eSearch, 0, 3, 1, 3);
    search->addWidget(chkPeriod, 1, 2);
    auto *fromCaption = new QLabel(QStringLiteral("О&т:"));
    fromCaption->setBuddy(date1);
    auto *untilCaption = new QLabel(QStringLiteral("&До:"));
    untilCaption->setBuddy(date2);
    search->addWidget(fromCaption, 2, 2);
    search->addWidget(date1, 2, 3);
    search->addWidget(untilCaption, 2, 4);
    search->addWidget(date2, 2, 5);
    search->addWidget(BitBtn5, 0, 6, 3, 1);
    search->setColumnStretch(3, 1);
    const QDate today = kit.clock.today();
    date1->setMaximumDate(today);
    date2->setMaximumDate(today);
    date1->setDay({});
    date2->setDay(today);
    pSearch->hide();

    grid->setModel(m_model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setAlternatingRowColors(true);
    memoReason->setReadOnly(true);
    memoReason->setTabChangesFocus(true);
    auto *reasonsBox = new QWidget;
    auto *reasonsLayout = new QVBoxLayout(reasonsBox);
    reasonsLayout->setContentsMargins(0, 0, 0, 0);
    auto *reasonsCaption = new QLabel(QStringLiteral("Причини за &отказа:"));
    reasonsCaption->setBuddy(memoReason);
    reasonsLayout->addWidget(reasonsCaption);
    reasonsLayout->addWidget(memoReason);
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(grid);
    split->addWidget(reasonsBox);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    // The add panel.
    pAdd->setFrameShape(QFrame::StyledPanel);
    auto *adding = new QGridLayout(pAdd);
    auto *orderCaption = new QLabel(QStringLiteral("Поръчка &№:"));
    orderCaption->setBuddy(ePor);
    auto *typedCaption = new QLabel(QStringLiteral("При&чини:"));
    typedCaption->setBuddy(dxMemo1);
    adding->addWidget(new QLabel(QStringLiteral("<b>Нов протокол за отказ от гаранция</b>")), 0, 0, 1, 3);
    adding->addWidget(orderCaption, 1, 0);
    adding->addWidget(ePor, 1, 1);
    adding->addWidget(typedCaption, 2, 0, Qt::AlignTop);
    adding->addWidget(dxMemo1, 2, 1, 1, 2);
    auto *addButtons = new QHBoxLayout;
    addButtons->addStretch();
    addButtons->addWidget(btnOk);
    addButtons->addWidget(btnExit);
    adding->addLayout(addButtons, 3, 0, 1, 3);
    adding->setColumnStretch(2, 1);
    ePor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), ePor));
    ePor->setMaximumWidth(120);
    dxMemo1->setTabChangesFocus(true);
    dxMemo1->setMaximumHeight(120);
    pAdd->hide();

    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(BitBtn1);
    toolbar->addWidget(BitBtn2);
    toolbar->addWidget(BitBtn3);
    toolbar->addWidget(BitBtn4);
    toolbar->addStretch();
    toolbar->addWidget(btnClose);
    StaticText1->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(toolbar);
    layout->addWidget(pSearch);
    layout->addWidget(pAdd);
    layout->addWidget(StaticText1);
    layout->addWidget(split, 1);

    setTabOrder(m_criteria[5], eSearch);
    setTabOrder(eSearch, chkPeriod);
    setTabOrder(chkPeriod, date1);
    setTabOrder(date1, date2);
    setTabOrder(date2, BitBtn5);
    setTabOrder(ePor, dxMemo1);
    setTabOrder(dxMemo1, btnOk);
    setTabOrder(btnOk, btnExit);

    connect(criteria, &QButtonGroup::idToggled, this, &TfrmRejectWars::criterionChanged);
    connect(chkPeriod, &QCheckBox::toggled, this, [this](bool on) {
        date1->setEnabled(on);
        date2->setEnabled(on);
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmRejectWars::BitBtn1Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TfrmRejectWars::BitBtn5Click);
    connect(eSearch, &QLineEdit::returnPressed, this, &TfrmRejectWars::BitBtn5Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmRejectWars::BitBtn2Click);
    connect(ePor, &QLineEdit::returnPressed, this, [this] { dxMemo1->setFocus(); });
    connect(ePor, &QLineEdit::editingFinished, this, &TfrmRejectWars::ePorExit);
    connect(dxMemo1, &QPlainTextEdit::textChanged, this, &TfrmRejectWars::reasonsChanged);
    connect(btnOk, &QPushButton::clicked, this, &TfrmRejectWars::btnOkClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmRejectWars::btnExitClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmRejectWars::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmRejectWars::BitBtn4Click);
    connect(btnClose, &QPushButton::clicked, this, &TfrmRejectWars::reject);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmRejectWars::currentChanged);
    criterionChanged();
    chkPeriod->setChecked(false);
    date1->setEnabled(false);
    date2->setEnabled(false);
    setPreferredSize(QSize(1000, 560));
    markInputSaved();
}

void TfrmRejectWars::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    if (m_fixedOrder)
        BitBtn2Click();
    else
        BitBtn1->setFocus();
}

RefusalCriterion TfrmRejectWars::criterion() const
{
    for (int i = 0; i < m_criteria.size(); ++i)
        if (m_criteria[i]->isChecked())
            return kCriteria[i];
    return RefusalCriterion::All;
}

void TfrmRejectWars::criterionChanged()
{
    eSearch->setEnabled(criterion() != RefusalCriterion::All);
}

void TfrmRejectWars::BitBtn1Click()
{
    if (!pAdd->isHidden())
        return;
    pSearch->show();
    eSearch->clear();
    chkPeriod->setChecked(false);
    (criterion() == RefusalCriterion::All ? static_cast<QWidget *>(m_criteria.front()) : eSearch)->setFocus();
}

void TfrmRejectWars::BitBtn5Click()
{
    eSearch->setText(eSearch->text().trimmed());
    const RefusalRequest request{criterion(), eSearch->text(), chkPeriod->isChecked(), date1->day(), date2->day()};
    const auto found = attempt([&] { return m_refusals.search(request); });
    if (!found)
        return;
    m_model->setRows(found->rows);
    m_heading = found->heading;
    StaticText1->setText(m_heading);
    pSearch->hide();
    grid->resizeColumnsToContents();
    memoReason->clear();
    if (m_model->rowCount() > 0) {
        grid->setCurrentIndex(m_model->index(0, 0));
        currentChanged();
    }
    grid->setFocus();
}

void TfrmRejectWars::currentChanged()
{
    const RefusalRow *row = m_model->rowAt(grid->currentIndex().row());
    if (!row) {
        memoReason->clear();
        return;
    }
    if (const auto reasons = attempt([&] { return m_refusals.reasons(row->order); }))
        memoReason->setPlainText(*reasons);
}

void TfrmRejectWars::BitBtn2Click()
{
    if (!pAdd->isHidden())
        return;
    pSearch->hide();
    for (QWidget *w : {static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(BitBtn2), static_cast<QWidget *>(BitBtn3),
                       static_cast<QWidget *>(BitBtn4), static_cast<QWidget *>(btnClose), static_cast<QWidget *>(grid)})
        w->setEnabled(false);
    pAdd->show();
    dxMemo1->clear();
    btnOk->setEnabled(false);
    if (m_fixedOrder) {
        // The order just reported: a protocol it has already (after an annulment and a
        // second report) is told at once.
        ePor->setText(QString::number(*m_fixedOrder));
        ePor->setEnabled(false);
        dxMemo1->setReadOnly(false);
        dxMemo1->setFocus();
        if (!attempt([&] { return m_refusals.check(*m_fixedOrder); }))
            closeDiscarding();
    } else {
        ePor->clear();
        ePor->setEnabled(true);
        dxMemo1->setReadOnly(true);
        ePor->setFocus();
    }
    markInputSaved();
}

void TfrmRejectWars::ePorExit()
{
    if (pAdd->isHidden() || !ePor->isEnabled())
        return;
    ePor->setText(ePor->text().trimmed());
    bool isNumber = false;
    const qint64 order = ePor->text().toLongLong(&isNumber);
    if (!isNumber)
        return;
    // The focus leaves for the cancel button: giving up needs no verdict on the number.
    if (btnExit->hasFocus())
        return;
    if (!attempt([&] { return m_refusals.check(order); })) {
        btnOk->setEnabled(false);
        return;
    }
    ePor->setEnabled(false);
    dxMemo1->setReadOnly(false);
    dxMemo1->setFocus();
    reasonsChanged();
}

void TfrmRejectWars::reasonsChanged()
{
    btnOk->setEnabled(!pAdd->isHidden() && !ePor->isEnabled() && !dxMemo1->toPlainText().trimmed().isEmpty());
}

void TfrmRejectWars::btnOkClick()
{
    if (!btnOk->isEnabled())
        return;
    const qint64 order = ePor->text().toLongLong();
    dxMemo1->setPlainText(dxMemo1->toPlainText().trimmed());
    const QString reasons = dxMemo1->toPlainText();
    if (!attempt([&] { return m_refusals.add(order, reasons); }))
        return;
    markInputSaved();
    // Stored: the protocol is printed whether or not its template is there.
    print(order, reasons);
    endAdding();
    if (m_fixedOrder)
        closeDiscarding();
}

void TfrmRejectWars::btnExitClick()
{
    if (pAdd->isHidden() || !inputMayBeDropped())
        return;
    endAdding();
    if (m_fixedOrder) {
        closeDiscarding();
        return;
    }
    BitBtn1->setFocus();
}

void TfrmRejectWars::endAdding()
{
    pAdd->hide();
    dxMemo1->clear();
    ePor->clear();
    for (QWidget *w : {static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(BitBtn2), static_cast<QWidget *>(BitBtn3),
                       static_cast<QWidget *>(BitBtn4), static_cast<QWidget *>(btnClose), static_cast<QWidget *>(grid)})
        w->setEnabled(true);
    markInputSaved();
}

void TfrmRejectWars::reject()
{
    // The add panel is closed by giving the protocol up, never with the screen.
    if (!pAdd->isHidden()) {
        btnExitClick();
        return;
    }
    closeDiscarding();
}

void TfrmRejectWars::print(qint64 order, const QString &reasons)
{
    const auto job = attempt([&] { return m_refusals.protocol(order, reasons); });
    if (!job || !*job)
        return;
    common::ui::TemplatePrinter(this, kit()).print(**job);
}

void TfrmRejectWars::BitBtn3Click()
{
    const RefusalRow *row = m_model->rowAt(grid->currentIndex().row());
    if (!row)
        return;
    if (const auto reasons = attempt([&] { return m_refusals.reasons(row->order); }))
        print(row->order, *reasons);
}

void TfrmRejectWars::BitBtn4Click()
{
    if (m_model->rowCount() == 0)
        return;
    attempt([&] {
        report::ui::GridReport(*grid, kit().dialogs, prompt())
            .print({.header = report::PageHeader::titled(m_heading),
                    .footer = kit().print.footer(),
                    .orientation = QPageLayout::Landscape});
    });
}

} // namespace desk
