/*
 * Runs the client register: a FirmListModel list narrowed by the leading letters typed in eFind,
 * and an edit window, grEdit, shown only while m_inEdit is set. startEdit copies a Firm into the
 * fields and keeps it in m_editing; readForm starts from that copy and lays the fields over it, so
 * members the form does not show go back to the clients service unchanged. The opening argument
 * can start editing a given firm, or look up a name from reception and then select the exact match
 * or start a new firm under that name. updateCommands, called after each change of state, shows
 * the window and enables the commands from m_inEdit and whether the list has rows.
 */
#include "stock/ui/uPeople.h"

#include "report/ExportName.h"
#include "report/Grid.h"
#include "report/ui/GridReport.h"
#include "stock/ClientModels.h"
#include "stock/Services.h"
#include "stock/ui/SaleFields.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace stock {

namespace {

core::Rate percentOf(const QLineEdit *edit)
{
    // An empty or unparsable field gives a default-constructed Rate, not an error.
    return core::Rate::parse(edit->text().trimmed()).value_or(core::Rate());
}

// A link to open the stored text with, only as a mail address or a web page.
QString linkOf(const QString &text, bool mail)
{
    const QString t = text.trimmed();
    // Text with any whitespace, angle brackets or quotes gives no link at all.
    if (t.isEmpty() || t.contains(QRegularExpression(QStringLiteral("[\\s<>\"']"))))
        return {};
    QUrl url;
    if (mail) {
        // A mail address must contain '@' and parse strictly once prefixed with "mailto:".
        if (!t.contains(u'@'))
            return {};
        url = QUrl(QStringLiteral("mailto:") + t, QUrl::StrictMode);
    } else {
        // fromUserInput adds a scheme to a bare host name; only http and https are taken, so file
        // paths and other schemes give no link.
        url = QUrl::fromUserInput(t);
        if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            return {};
    }
    if (!url.isValid())
        return {};
    // The href carries the fully encoded address and the label the text as typed, both
    // HTML-escaped.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), t.toHtmlEscaped());
}

} // namespace

TsmPeoples::TsmPeoples(Services &services, common::ui::ScreenKit &kit, RegisterOpening opening, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_model(new FirmListModel(services.clients, this))
{
    setObjectName(QStringLiteral("smPeoples"));
    setWindowTitle(QStringLiteral("Въвеждане/редакция на клиенти"));
    setSizeGripEnabled(true);

    eFind = new QLineEdit;
    eFind->setObjectName(QStringLiteral("eFind"));
    eFind->setPlaceholderText(QStringLiteral("първите букви на името"));
    grdFirms = readOnlyGrid("grdFirms", m_model);

    btnNew = common::ui::commandButton("btnNew", QStringLiteral("&Нов"));
    btnEdit = common::ui::commandButton("btnEdit", QStringLiteral("&Редакция"));
    btnDel = common::ui::commandButton("btnDel", QStringLiteral("Изтр&иване"));
    btnPrn = common::ui::commandButton("btnPrn", QStringLiteral("П&ечат"));
    btnExp = common::ui::commandButton("btnExp", QStringLiteral("Е&кспорт"));
    btnExit = common::ui::commandButton("btnExit", QStringLiteral("Изхо&д"));
    btnRec = common::ui::commandButton("btnRec", QStringLiteral("&Запис"));
    BtnCancel = common::ui::commandButton("BtnCancel", QStringLiteral("&Отказ"));

    // The edit window.
    grEdit = new QFrame;
    grEdit->setObjectName(QStringLiteral("grEdit"));
    grEdit->setFrameShape(QFrame::StyledPanel);
    const auto edit = [](const char *name) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    eName = edit("eName");
    eDN = edit("eDN");
    eBStat = edit("eBStat");
    eMOL = edit("eMOL");
    eAdres = edit("eAdres");
    eContact = edit("eContact");
    ePhone = edit("ePhone");
    eMail = edit("eMail");
    eWeb = edit("eWeb");
    eOtst = edit("eOtst");
    eReductJobs = edit("eReductJobs");
    // One digits-only validator serves both registration numbers; the tax number takes up to 10
    // digits, eBStat up to 13.
    const auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    eDN->setValidator(digits);
    eDN->setMaxLength(10);
    eBStat->setValidator(digits);
    eBStat->setMaxLength(13);
    // Up to three digits with an optional point or comma and up to two decimals: "12,5" and
    // "100.00" are accepted, while "1234" is refused at the fourth digit.
    const auto *percent = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}([.,][0-9]{0,2})?")), this);
    eOtst->setValidator(percent);
    eReductJobs->setValidator(percent);
    eMemo = new QPlainTextEdit;
    eMemo->setObjectName(QStringLiteral("eMemo"));
    // Tab moves on to the next field instead of being typed into the memo.
    eMemo->setTabChangesFocus(true);
    eMemo->setMaximumHeight(60);
    lnkMail = new QLabel;
    lnkMail->setObjectName(QStringLiteral("lnkMail"));
    lnkWeb = new QLabel;
    lnkWeb->setObjectName(QStringLiteral("lnkWeb"));
    for (QLabel *link : {lnkMail, lnkWeb}) {
        link->setTextFormat(Qt::RichText);
        link->setOpenExternalLinks(true);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    }
    auto *form = new QGridLayout(grEdit);
    const auto row = [&](int r, int c, const QString &caption, QWidget *field, int span = 1) {
        auto *l = new QLabel(caption);
        l->setBuddy(field);
        form->addWidget(l, r, c);
        form->addWidget(field, r, c + 1, 1, span);
    };
    row(0, 0, QStringLiteral("&Име:"), eName, 3);
    row(1, 0, QStringLiteral("Данъчен &№:"), eDN);
    row(1, 2, QStringLiteral("&БУЛСТАТ:"), eBStat);
    row(2, 0, QStringLiteral("&МОЛ:"), eMOL);
    row(2, 2, QStringLiteral("&Адрес:"), eAdres);
    row(3, 0, QStringLiteral("&Лице за контакт:"), eContact);
    row(3, 2, QStringLiteral("&Телефони:"), ePhone);
    row(4, 0, QStringLiteral("E-&mail:"), eMail);
    row(4, 2, QStringLiteral("&Web:"), eWeb);
    form->addWidget(lnkMail, 5, 1);
    form->addWidget(lnkWeb, 5, 3);
    row(6, 0, QStringLiteral("Отстъпка &части %:"), eOtst);
    row(6, 2, QStringLiteral("Отстъпка т&руд %:"), eReductJobs);
    row(7, 0, QStringLiteral("&Допълнително:"), eMemo, 3);
    auto *editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(btnRec);
    editButtons->addWidget(BtnCancel);
    form->addLayout(editButtons, 8, 0, 1, 4);

    auto *findLabel = new QLabel(QStringLiteral("&Търсене:"));
    findLabel->setBuddy(eFind);
    auto *top = new QHBoxLayout;
    top->addWidget(findLabel);
    top->addWidget(eFind, 1);
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {btnNew, btnEdit, btnDel, btnPrn, btnExp})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdFirms, 1);
    layout->addWidget(grEdit);
    layout->addLayout(commands);

    // textEdited fires only on typing, not on setText, which is why select calls find itself after
    // setting the text.
    connect(eFind, &QLineEdit::textEdited, this, &TsmPeoples::find);
    connect(btnNew, &QPushButton::clicked, this, &TsmPeoples::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TsmPeoples::btnEditClick);
    connect(grdFirms, &QTableView::doubleClicked, this, &TsmPeoples::btnEditClick);
    connect(btnRec, &QPushButton::clicked, this, &TsmPeoples::btnRecClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TsmPeoples::BtnCancelClick);
    connect(btnDel, &QPushButton::clicked, this, &TsmPeoples::btnDelClick);
    connect(btnPrn, &QPushButton::clicked, this, &TsmPeoples::btnPrnClick);
    connect(btnExp, &QPushButton::clicked, this, &TsmPeoples::btnExpClick);
    connect(btnExit, &QPushButton::clicked, this, &TsmPeoples::reject);
    connect(eMail, &QLineEdit::textChanged, this, &TsmPeoples::showLinks);
    connect(eWeb, &QLineEdit::textChanged, this, &TsmPeoples::showLinks);
    setFields({{QStringLiteral("name"), eName}, {QStringLiteral("dn"), eDN}, {QStringLiteral("bstat"), eBStat}});
    setPreferredSize(QSize(980, 580));

    // The list is loaded with an empty filter before the opening request is handled, so select and
    // startEdit have rows to work on.
    find();
    grEdit->hide();
    // A firm to edit takes precedence over the reception name; if that firm is not found, the
    // register simply opens browsing.
    if (opening.editFirm != 0) {
        if (const auto firm = attempt([&] { return m_services.clients.byId(opening.editFirm); }); firm && *firm) {
            select((*firm)->id);
            startEdit(**firm);
        }
    } else if (!opening.receptionName.isEmpty()) {
        const auto found = attempt([&] { return m_services.clients.exactly(opening.receptionName); });
        if (found && *found) {
            select(**found);
        } else if (found) {
            btnNewClick();
            eName->setText(opening.receptionName.trimmed());
            // With the name already filled, the focus skips to the tax number.
            if (!eName->text().isEmpty())
                eDN->setFocus();
        }
    }
    updateCommands();
}

void TsmPeoples::find()
{
    if (!attempt([&] { m_model->show(eFind->text()); }))
        return;
    if (m_model->rowCount() > 0)
        grdFirms->setCurrentIndex(m_model->index(0, FirmListModel::NameColumn));
    grdFirms->resizeColumnsToContents();
    // Skipped while editing, so that a search does not mark unsaved edits as kept.
    if (!m_inEdit)
        markInputSaved(); // what is looked for is no input to keep
    updateCommands();
}

void TsmPeoples::select(qint64 id)
{
    int row = m_model->rowOf(id);
    if (row < 0) {
        // Found by its name when it is far down the list.
        if (const auto firm = attempt([&] { return m_services.clients.byId(id); }); firm && *firm) {
            eFind->setText((*firm)->name);
            find();
            row = m_model->rowOf(id);
        }
    }
    if (row >= 0) {
        grdFirms->setCurrentIndex(m_model->index(row, FirmListModel::NameColumn));
        grdFirms->scrollTo(grdFirms->currentIndex());
    }
}

std::optional<qint64> TsmPeoples::current() const
{
    const QModelIndex index = grdFirms->currentIndex();
    // An index left from an earlier, longer list gives no firm.
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return std::nullopt;
    return m_model->firm(index.row()).id;
}

bool TsmPeoples::editing() const
{
    return m_inEdit;
}

void TsmPeoples::updateCommands()
{
    const bool any = m_model->rowCount() > 0;
    grEdit->setVisible(m_inEdit);
    for (QWidget *w : std::initializer_list<QWidget *>{btnNew, btnPrn, btnExit, grdFirms, eFind})
        w->setEnabled(!m_inEdit);
    btnEdit->setEnabled(!m_inEdit && any);
    btnDel->setEnabled(!m_inEdit && any);
    btnExp->setEnabled(!m_inEdit && any);
    btnRec->setEnabled(m_inEdit);
    BtnCancel->setEnabled(m_inEdit);
}

void TsmPeoples::startEdit(const Firm &firm)
{
    m_editing = firm;
    m_inEdit = true;
    eName->setText(firm.name);
    eDN->setText(firm.taxNumber);
    eBStat->setText(firm.registrationNumber);
    eMOL->setText(firm.mol);
    eAdres->setText(firm.address);
    eContact->setText(firm.contact);
    ePhone->setText(firm.phones);
    eMail->setText(firm.email);
    eWeb->setText(firm.web);
    eOtst->setText(report::rateText(firm.reduction));
    eReductJobs->setText(report::rateText(firm.jobsReduction));
    eMemo->setPlainText(firm.moreInfo);
    showLinks();
    // Freshly loaded values count as kept, so only later changes hold back leaving.
    markInputSaved();
    updateCommands();
    eName->setFocus();
    eName->selectAll();
}

void TsmPeoples::showLinks()
{
    lnkMail->setText(linkOf(eMail->text(), true));
    lnkWeb->setText(linkOf(eWeb->text(), false));
}

Firm TsmPeoples::readForm() const
{
    Firm f = m_editing;
    f.name = eName->text();
    f.taxNumber = eDN->text();
    f.registrationNumber = eBStat->text();
    f.mol = eMOL->text();
    f.address = eAdres->text();
    f.contact = eContact->text();
    f.phones = ePhone->text();
    // Only the mail and web fields are trimmed; the others are stored as typed.
    f.email = eMail->text().trimmed();
    f.web = eWeb->text().trimmed();
    f.reduction = percentOf(eOtst);
    f.jobsReduction = percentOf(eReductJobs);
    f.moreInfo = eMemo->toPlainText();
    return f;
}

void TsmPeoples::btnNewClick()
{
    if (!m_inEdit)
        startEdit(Firm{});
}

void TsmPeoples::btnEditClick()
{
    const QModelIndex index = grdFirms->currentIndex();
    if (m_inEdit || !index.isValid())
        return;
    startEdit(m_model->firm(index.row()));
}

void TsmPeoples::btnRecClick()
{
    if (!m_inEdit)
        return;
    btnRec->setFocus();
    const auto stored = attempt([&] { return m_services.clients.record(readForm()); });
    // On failure the edit window stays open; if focus is then on a line edit, its text is selected
    // for retyping.
    if (!stored) {
        if (QLineEdit *field = qobject_cast<QLineEdit *>(focusWidget()))
            field->selectAll();
        return;
    }
    // The edit state ends before the reload, so the refreshed list is selectable and the window
    // hides in updateCommands.
    m_inEdit = false;
    markInputSaved();
    if (attempt([&] { m_model->reload(); }))
        select(stored->id);
    grdFirms->resizeColumnsToContents();
    updateCommands();
    btnNew->setFocus();
}

void TsmPeoples::BtnCancelClick()
{
    if (!m_inEdit)
        return;
    m_inEdit = false;
    markInputSaved();
    updateCommands();
    btnNew->setFocus();
}

void TsmPeoples::btnDelClick()
{
    const auto id = current();
    if (m_inEdit || !id)
        return;
    core::Answers answers;
    // The removal runs through attemptAsking, which feeds the collected answers back into remove;
    // only a removal that succeeds reloads the list.
    if (attemptAsking(answers, [&](const core::Answers &given) { return m_services.clients.remove(*id, given); }))
        attempt([&] { m_model->reload(); });
    updateCommands();
    grdFirms->setFocus();
}

void TsmPeoples::btnPrnClick()
{
    grdFirms->resizeColumnsToContents();
    attempt([&] {
        report::ui::GridReport(*grdFirms, kit().dialogs, prompt()).print(QStringLiteral("Клиенти"), kit().print.footer());
    });
}

void TsmPeoples::btnExpClick()
{
    if (m_model->rowCount() == 0)
        return;
    // An empty register produces no workbook and no file dialog.
    attempt([&] { report::ui::GridReport(*grdFirms, kit().dialogs, prompt()).exportXlsx(report::ExportName::ClientRegister); });
}

void TsmPeoples::reject()
{
    // Esc in the edit window gives up the row; the register closes only when browsing.
    if (m_inEdit) {
        // Unsaved changes are dropped only when inputMayBeDropped agrees; otherwise the edit
        // window stays open.
        if (inputMayBeDropped())
            BtnCancelClick();
        return;
    }
    Screen::reject();
}

} // namespace stock
