/*
 * Reads and writes the firm's row in the myInfo table. load returns the lowest-ID row if there is
 * one. save trims the free-text fields, checks every field in turn and returns the first refusal,
 * then updates the lowest-ID row or inserts a new one inside a transaction. isZorvina is a
 * case-insensitive test on the name.
 */
#include "company/CompanyInfo.h"

#include "store/Database.h"
#include "store/Query.h"
#include "store/Transaction.h"

namespace company {

namespace {
// Every refusal carries the same caption and error icon, plus the name of the field that failed.
core::DomainError refusal(const QString &text, const QString &field)
{
    return core::DomainError{text, QStringLiteral("Грешка"), field, core::PromptIcon::Error};
}
} // namespace

CompanyInfo::CompanyInfo(store::Database &db)
    : m_db(db)
{
}

std::optional<CompanyData> CompanyInfo::load()
{
    store::Query q(m_db, QStringLiteral("select Name, ndr, bulstat, Adres, MOL, ServiceName, ServiceAddress, "
                                        "ServicePhones from myInfo order by ID"));
    q.exec();
    if (!q.next())
        return std::nullopt;
    // Columns are read by position, so the select list order must match the CompanyData member
    // order.
    return CompanyData{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6), q.text(7)};
}

core::Result<CompanyData> CompanyInfo::save(const CompanyData &data)
{
    // ndr and bulstat are left untrimmed, so a stray space counts toward their lengths; e.g. a
    // nine-character bulstat with a trailing space has length 10 and is refused.
    CompanyData row = data;
    row.name = row.name.trimmed();
    row.adres = row.adres.trimmed();
    row.mol = row.mol.trimmed();
    row.serviceName = row.serviceName.trimmed();
    row.serviceAddress = row.serviceAddress.trimmed();
    row.servicePhones = row.servicePhones.trimmed();
    // The tax and registration numbers are checked by length only, as typed.
    if (row.name.isEmpty())
        return refusal(QStringLiteral("Внимание - не сте въвели име на фирмата!"), QStringLiteral("name"));
    if (row.ndr.size() != 10)
        return refusal(QStringLiteral("Внимание - грешно въведен данъчен номер на фирмата!"), QStringLiteral("ndr"));
    if (row.bulstat.size() != 9 && row.bulstat.size() != 13)
        return refusal(QStringLiteral("Внимание - грешно въведен БУЛСТАТ на фирмата!"), QStringLiteral("bulstat"));
    if (row.adres.isEmpty())
        return refusal(QStringLiteral("Внимание - не сте въвели адрес на фирмата!"), QStringLiteral("adres"));
    if (row.mol.isEmpty())
        return refusal(QStringLiteral("Внимание - не сте въвели материално отговорно лице на фирмата!"),
                       QStringLiteral("mol"));
    if (row.serviceName.isEmpty())
        return refusal(QStringLiteral("Внимание - не сте име на сервиза!"), QStringLiteral("serviceName"));
    if (row.serviceAddress.isEmpty())
        return refusal(QStringLiteral("Внимание - не сте адрес на сервиза!"), QStringLiteral("serviceAddress"));
    if (row.servicePhones.isEmpty())
        return refusal(QStringLiteral("Внимание - не сте телефоните на сервиза!"), QStringLiteral("servicePhones"));

    // Reading the existing ID and writing the row share one transaction, committed only after the
    // write.
    store::Transaction t(m_db);
    qint64 id = 0;
    {
        store::Query existing(m_db, QStringLiteral("select ID from myInfo order by ID"));
        existing.exec();
        if (existing.next())
            id = existing.integer(0);
    }
    // An ID of 0 means no row was found, so the insert is chosen and :id is left unbound.
    store::Query write(m_db, id != 0
                                 ? QStringLiteral("update myInfo set Name = :name, ndr = :ndr, bulstat = :bul, "
                                                  "Adres = :adres, MOL = :mol, ServiceName = :sname, "
                                                  "ServiceAddress = :saddress, ServicePhones = :sphones where ID = :id")
                                 : QStringLiteral("insert into myInfo (Name, ndr, bulstat, Adres, MOL, ServiceName, "
                                                  "ServiceAddress, ServicePhones) values (:name, :ndr, :bul, :adres, "
                                                  ":mol, :sname, :saddress, :sphones)"));
    write.bind(QStringLiteral(":name"), row.name)
        .bind(QStringLiteral(":ndr"), row.ndr)
        .bind(QStringLiteral(":bul"), row.bulstat)
        .bind(QStringLiteral(":adres"), row.adres)
        .bind(QStringLiteral(":mol"), row.mol)
        .bind(QStringLiteral(":sname"), row.serviceName)
        .bind(QStringLiteral(":saddress"), row.serviceAddress)
        .bind(QStringLiteral(":sphones"), row.servicePhones);
    if (id != 0)
        write.bind(QStringLiteral(":id"), id);
    write.exec();
    t.commit();
    // The trimmed copy is returned, so the caller can show what was actually stored.
    return row;
}

bool CompanyInfo::isZorvina(const QString &companyName)
{
    // toUpper makes the match case-insensitive for Cyrillic letters too, and the word may sit
    // anywhere in the name.
    return companyName.toUpper().contains(QStringLiteral("ЗОРВИНА"));
}

} // namespace company
