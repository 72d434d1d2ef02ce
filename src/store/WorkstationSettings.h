#pragma once

#include <QDate>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <optional>

namespace store {

// The settings of this workstation and user, kept by QSettings("Quorvex", "Vedrina")
// (the registry key Software\Quorvex\Vedrina on Windows). A value that has a default is
// written when it is found missing.
class WorkstationSettings
{
public:
    WorkstationSettings(QSettings &settings, QString defaultBaseFile);

    QString baseFile();
    void setBaseFile(const QString &path);

    // The version of the program that ran last, and the day of the last start.
    std::optional<double> version() const;
    void setVersion(double version);
    std::optional<QDate> firstRun() const;
    void setFirstRun(const QDate &day);

    bool hasUser() const;
    QString user();
    void setUser(const QString &nick);

    bool publishToInternet();
    void setPublishToInternet(bool on);
    QString printer();
    void setPrinter(const QString &kind);
    bool printsOnMatrix() { return printer() == QLatin1String("Matrix"); }
    bool autoArchive();
    void setAutoArchive(bool on);
    bool useBarcodeScanner();
    void setUseBarcodeScanner(bool on);
    QString archiveDir() const;
    void setArchiveDir(const QString &dir);
    bool exportAllOrders();
    void setExportAllOrders(bool on);
    bool exportClientOrders();
    void setExportClientOrders(bool on);
    int exportSchedule();
    void setExportSchedule(int index);
    QString pathToExportAll();
    void setPathToExportAll(const QString &path);
    bool checkGsmByImei();
    void setCheckGsmByImei(bool on);
    std::optional<bool> ddsRegistration() const;
    void setDdsRegistration(bool registered);
    QString factPlace() const;
    void setFactPlace(const QString &place);
    // The four search options "chk1" … "chk4"; empty when never stored.
    std::optional<bool> searchOption(int number) const;
    void setSearchOption(int number, bool on);

    // Where raw text for the dot-matrix printer goes: a printer queue's name, or a device
    // path such as /dev/usb/lp0.
    QString matrixPrinter() const;
    void setMatrixPrinter(const QString &queueOrDevice);

    // The file holding the password of the mail server (only its path is kept here).
    QString smtpPasswordFile() const;
    void setSmtpPasswordFile(const QString &path);

    // The code that opens the maintenance panel.
    QString accessCode();
    void setAccessCode(const QString &code);

    // What tells this workstation from the others sharing the database: made once, then
    // kept; the unfinished lines of a sale to a client are filed under it.
    QString identity();

    // Where the main window was left, as Qt saves it; empty before its first closing.
    QByteArray mainWindowGeometry() const;
    void setMainWindowGeometry(const QByteArray &geometry);

    // How the user left a list's grid (columns, their order and widths), as the view
    // saves it, under the list's own name; empty before the first time.
    QByteArray gridLayout(const QString &grid) const;
    void setGridLayout(const QString &grid, const QByteArray &layout);

    QSettings &raw() { return m_settings; }

private:
    QVariant valueOrDefault(const QString &key, const QVariant &fallback);
    std::optional<QVariant> stored(const QString &key) const;

    QSettings &m_settings;
    QString m_defaultBaseFile;
};

} // namespace store
