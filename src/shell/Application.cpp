#include "shell/Application.h"

#include "admin/OutboxSender.h"
#include "admin/Services.h"
#include "admin/ui/CopyProgressWindow.h"
#include "admin/ui/uArhiv.h"
#include "common/ui/FailureLog.h"
#include "common/ui/ScreenKit.h"
#include "common/ui/WidgetDialogHost.h"
#include "company/CompanyInfo.h"
#include "company/ui/uMyInfo.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "desk/Services.h"
#include "finance/Services.h"
#include "invoicing/Services.h"
#include "orders/Services.h"
#include "stock/Services.h"
#include "printing/Templates.h"
#include "shell/CommandMap.h"
#include "shell/commands/Commands.h"
#include "shell/DatabaseStartup.h"
#include "shell/HourClock.h"
#include "shell/MenuLocks.h"
#include "shell/MessageBoxPrompt.h"
#include "shell/SingleInstance.h"
#include "shell/StartupChecks.h"
#include "shell/Version.h"
#include "shell/uMain.h"
#include "shell/uPass.h"
#include "shell/uHidden.h"
#include "shell/uSplash.h"
#include "staff/Login.h"
#include "staff/OlderDatabase.h"
#include "staff/Services.h"
#include "staff/Session.h"
#include "store/Adoption.h"
#include "store/Database.h"
#include "store/LedgerChain.h"
#include "store/DatabaseFile.h"
#include "store/Location.h"
#include "store/SettingsStore.h"
#include "store/WorkstationSettings.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QTranslator>

#include <variant>

namespace shell {

namespace {

const QString kApplicationTitle = QStringLiteral("Сервизи");

// The last line of defence: a failure that no screen met (a list fetching its next page
// from a lost connection, say) is shown and logged, and the program goes on with the
// user's work on screen instead of ending.
class GuardedApplication final : public QApplication
{
public:
    using QApplication::QApplication;

    void setFailureHandler(std::function<void(const std::exception &)> handler) { m_handler = std::move(handler); }

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            if (!m_handler)
                throw;
            m_handler(e);
            return false;
        }
    }

private:
    std::function<void(const std::exception &)> m_handler;
};

// The program's log lies beside the workstation's settings (their folder on Windows,
// where the settings live in the registry).
QString failureLogPath(const QSettings &registry)
{
    if (registry.format() == QSettings::NativeFormat && QSysInfo::productType() == QLatin1String("windows"))
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(QStringLiteral("vedrina.log"));
    return common::ui::FailureLog::besideSettings(registry.fileName());
}

void setUpApplication(QApplication &app, QTranslator &qtTexts)
{
    QApplication::setOrganizationName(QStringLiteral("Quorvex"));
    QApplication::setApplicationName(QStringLiteral("Vedrina"));
    // No display name: Qt would append it to every window's caption.
    QApplication::setApplicationVersion(versionText());
    // Dates as the users write them, whatever the workstation's own format.
    QLocale bulgarian(QLocale::Bulgarian, QLocale::Bulgaria);
    QLocale::setDefault(bulgarian);
    if (qtTexts.load(bulgarian, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
}


// Print templates live beside the database file (in the user's folder for a server).
QString templatesFolderFor(const QString &location)
{
    if (location.isEmpty() || store::Location::looksLikeServerUrl(location))
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QFileInfo(location).absolutePath();
}

// What lives as long as the program, whichever database it works on.
struct Program
{
    GuardedApplication &app;
    SingleInstance &instance;
    core::Clock &clock;
    core::Prompt &prompt;
    common::ui::DialogHost &dialogs;
    common::ui::FailureLog &failureLog;
    store::WorkstationSettings &workstation;
    QString defaultPath;
    // Who was working when the program opened another database (or this one again).
    std::optional<staff::LoggedIn> working = {};
};

// The work on one database, from opening it and the login to the main window's closing.
// Everything made here (the database, the services, the screens) ends with it. Returns
// the process exit code, or where to go on when the user opened another database.
// `switching`: another database chosen in the settings, with where to go back to when it
// does not open.
std::variant<int, TsrMain::Reopen> runOnDatabase(Program &p, const std::optional<QString> &locationOverride,
                                                 bool readOnly, const TsrMain::Reopen *switching)
{
    GuardedApplication &app = p.app;
    SingleInstance &instance = p.instance;
    core::Clock &clock = p.clock;
    core::Prompt &prompt = p.prompt;
    common::ui::DialogHost &dialogs = p.dialogs;
    common::ui::FailureLog &failureLog = p.failureLog;
    store::WorkstationSettings &workstation = p.workstation;
    const QString &defaultPath = p.defaultPath;

    TfmSplash splash;
    splash.show();
    splash.advance();
    DatabaseStartup databaseStartup(prompt, workstation, clock, [&splash, &dialogs] {
        splash.hide();
        const QString picked =
            dialogs.openFileName(nullptr, QString(), QStringLiteral("База данни (*.sv);;Всички файлове (*)"));
        splash.show();
        return picked;
    }, [&failureLog](const QString &detail) { failureLog.record(detail); });
    databaseStartup.setShowProgress([](const QString &title, const auto &work) {
        admin::CopyProgressWindow window(title);
        work(window.progress());
    });
    databaseStartup.setArchiveRestore([&](const QString &location) {
        splash.hide();
        restoreAtFailedStart(prompt, dialogs, location, templatesFolderFor(location),
                             [&failureLog](const QString &detail) { failureLog.record(detail); });
    });
    auto opened = databaseStartup.open(locationOverride, defaultPath,
                                       readOnly ? store::Database::Access::ReadOnly : store::Database::Access::ReadWrite,
                                       switching && switching->remember);
    if (!opened) {
        if (switching && switching->fallback)
            return TsrMain::Reopen{.location = *switching->fallback};
        return 1;
    }
    store::Database &db = *opened->db;
    // Print templates live beside the database file (in the user's folder for a server).
    const QString templatesFolder = templatesFolderFor(db.engine() == store::Engine::SQLite ? db.location().filePath
                                                                                          : QString());
    if (const auto installed = printing::installMissingTemplates(printing::shippedTemplatesFolder(), templatesFolder);
        !installed)
        prompt.show(installed.error()); // cards cannot print until the templates are there; work goes on
    company::CompanyInfo companyInfo(db);
    staff::Session session;
    printing::PrintSettings print{
        .templatesFolder = templatesFolder,
        .printer = workstation.printsOnMatrix() ? printing::PrinterKind::Matrix : printing::PrinterKind::Windows,
        .matrix = printing::RawPrinter::fromSetting(workstation.matrixPrinter()),
        .footer = [&companyInfo, &clock]() -> QString {
            // The service's trading name and the day.
            const auto firm = companyInfo.load();
            return (firm ? firm->serviceName + QStringLiteral("   ") : QString()) + core::dateText(clock.today());
        }};
    common::ui::ScreenKit kit(prompt, dialogs, clock, session, std::move(print), failureLog);
    app.setFailureHandler([&kit](const std::exception &e) { kit.fail(e); });
    session.firstUseMonth = int(opened->settings->integer(QStringLiteral("FirstTimeMonth")));
    session.firstUseYear = int(opened->settings->integer(QStringLiteral("FirstTimeYear")));
    splash.advance();

    // Login: a new database first gets its administrator's password.
    staff::Login login(db, workstation.identity());
    splash.hide();
    // Work goes on under the same login while its clerk is there as he was.
    std::optional<staff::LoggedIn> who = p.working ? login.stillThere(*p.working) : std::nullopt;
    p.working.reset();
    if (!who) {
        if (login.administratorNeedsPassword()) {
            TsrNewPassword newPassword(login, prompt);
            if (newPassword.exec() != QDialog::Accepted)
                return 0;
        }
        TsrPass pass(login, workstation, prompt);
        if (pass.exec() != QDialog::Accepted || !pass.loggedIn())
            return 0;
        who = pass.loggedIn();
    }
    session.clerkId = who->clerkId;
    session.clerkName = who->name;
    db.setAuditActor({session.clerkId, session.clerkName, workstation.identity(), &clock});

    // The first appearance: the firm's data on a new database, the edition, the rights.
    auto firm = companyInfo.load();
    if (!firm) {
        company::TfrmMyInfo firstStart(companyInfo, kit, company::TfrmMyInfo::Mode::FirstStart);
        firstStart.exec();
        firm = companyInfo.load();
    }
    session.zorvina = company::CompanyInfo::isZorvina(firm.value_or(company::CompanyData{}).name);
    // The very first start on this workstation opens the settings once the window is up.
    const bool firstStart = !workstation.firstRun();
    session.rights = login.rightsOf(session.clerkId);

    CommandMap commands(session);
    HourClock hourClock(clock);
    TsrMain window(prompt, commands, hourClock, [&dialogs](const QString &caption, const QString &label) {
        return dialogs.text(QApplication::activeWindow(), caption, label, true);
    });
    // Each area's services, made once.
    orders::Services ordersServices(db, clock, *opened->settings, workstation, companyInfo, session);
    desk::Services deskServices(db, clock, session, ordersServices, workstation);
    finance::Services financeServices(db, clock, session);
    staff::Services staffServices(db, clock, session);
    stock::Services stockServices(db, workstation);
    admin::Services adminServices(db, *opened->settings, workstation, templatesFolder, QApplication::applicationDirPath(),
                                  locationOverride ? *locationOverride : workstation.baseFile());
    invoicing::Services invoicingServices(db, clock, workstation, stockServices);
    // The messages to clients go out from a thread of their own: the counter never waits
    // for the mail server.
    admin::BackgroundSender mailSender(adminServices.location(), workstation.smtpPasswordFile());
    adminServices.notices.setSendNow([&mailSender] { mailSender.wake(); });
    adminServices.notices.setOnPasswordFile([&mailSender](const QString &path) { mailSender.setPasswordFile(path); });
    mailSender.start();
    ShellContext context{.window = window,
                         .kit = kit,
                         .company = companyInfo,
                         .orders = ordersServices,
                         .desk = deskServices,
                         .finance = financeServices,
                         .stock = stockServices,
                         .settings = *opened->settings,
                         .workstation = workstation,
                         .staff = staffServices,
                         .session = session,
                         .admin = adminServices,
                         .invoicing = invoicingServices};
    // The automatic archive when the program ends, after the user's yes.
    window.setOnClosing([&] {
        if (!workstation.autoArchive())
            return;
        kit.guard([&] {
            admin::TsrArhiv strip(adminServices, kit, &window);
            strip.setWindowTitle(admin::TsrArhiv::archiveCaption());
            strip.btnAutoArchiveClick();
        });
    });
    addCommands(commands, context);
    window.setLocks([&kit] { return lockedMenus(kit.openScreens); });
    QObject::connect(&kit.openScreens, &common::ui::OpenScreens::changed, &window, &TsrMain::refreshCommands);
    window.buildCommands();
    window.setFirstPage(makeDayPage(context, commands));
    auto *maintenance = new MaintenancePanel(*opened->settings, session);
    maintenance->setRestoreArchive([&context] { restoreAndReopen(context); });
    maintenance->setUpgradeStep([&kit, &db](store::UpgradeStep step) {
        std::optional<QStringList> added;
        kit.guard([&] { added = store::runUpgradeStep(db, step, staff::olderDatabaseRules()); });
        return added;
    });
    maintenance->setVerifyLedger([&kit, &db] {
        std::optional<QString> report;
        kit.guard([&] { report = store::ledgerReport(store::verifyLedgers(db)); });
        return report;
    });
    window.setMaintenancePanel(maintenance);
    window.showUser(session.clerkName);
    window.setZorvinaCaption(session.zorvina);
    // Publishing: the choices made whole, then the export at 12 and at 18 o'clock.
    adminServices.webExport.initialise();
    QObject::connect(&hourClock, &HourClock::hourChanged, &window,
                     [&adminServices](int hour) { adminServices.webExport.exportOnHour(hour); });
    hourClock.start();
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &TsrMain::bringToFront);
    // Maximised the first time; then where and as large as this workstation left it.
    if (!window.restoreGeometry(workstation.mainWindowGeometry()))
        window.showMaximized();
    else
        window.show();
    QTimer::singleShot(0, &window, [&] {
        if (firstStart) {
            commands.run(QStringLiteral("mnPrefsClick"));
            workstation.setFirstRun(clock.today());
        }
        // A sale to a client that this workstation left unfinished is offered again.
        resumePackageSale(context);
    });
    const int exitCode = QApplication::exec();
    workstation.setMainWindowGeometry(window.saveGeometry());
    app.setFailureHandler({}); // the kit goes with this database
    if (window.reopenRequest()) {
        p.working = who;
        return *window.reopenRequest();
    }
    return exitCode;
}

} // namespace

int runProgram(int argc, char **argv, const std::optional<QString> &locationOverride)
{
    GuardedApplication app(argc, argv);
    QTranslator qtTexts;
    setUpApplication(app, qtTexts);

    SingleInstance instance(SingleInstance::keyFor(kApplicationTitle));
    if (instance.anotherIsRunning())
        return 0;
    instance.listen();

    core::SystemClock clock;
    MessageBoxPrompt prompt;
    common::ui::WidgetDialogHost dialogs(prompt);
    QSettings registry(QStringLiteral("Quorvex"), QStringLiteral("Vedrina"));
    common::ui::FailureLog failureLog(failureLogPath(registry));
    const QString defaultPath = store::databasefile::defaultPath(
        QApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    store::WorkstationSettings workstation(registry, defaultPath);

    // Where the program runs from and its version are checked once.
    if (startup::refusedFromNetwork(prompt, QApplication::applicationDirPath()))
        return 1;
    if (!startup::versionAccepted(prompt, workstation, kVersion))
        return 1;
    Program program{app, instance, clock, prompt, dialogs, failureLog, workstation, defaultPath};
    std::optional<QString> location = locationOverride;
    bool readOnly = false;
    std::optional<TsrMain::Reopen> switching;
    for (;;) {
        const auto ended = runOnDatabase(program, location, readOnly, switching ? &*switching : nullptr);
        if (const int *exitCode = std::get_if<int>(&ended))
            return *exitCode;
        const auto &next = std::get<TsrMain::Reopen>(ended);
        if (next.beforeOpening)
            next.beforeOpening();
        location = next.location;
        readOnly = next.readOnly;
        switching = TsrMain::Reopen{.location = next.location, .fallback = next.fallback, .remember = next.remember};
    }
}

} // namespace shell
