#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>

namespace store { class Database; }

namespace orders {

// One row of `Sympt_Codes` or `Fault_Codes`. A null text stands for a null column.
struct DefectCode
{
    qint64 id = 0; // 0 until stored
    QString description;
    QString marka;
    QString code; // `Code_Add`
    double value = 0;

    bool operator==(const DefectCode &) const = default;
};

// The symptom codes or the fault codes: two tables of the same columns.
class DefectCodes
{
public:
    enum class Kind { Symptom, Fault };

    DefectCodes(store::Database &db, Kind kind);

    Kind kind() const { return m_kind; }

    // In the order entered.
    QList<DefectCode> all();
    // The codes of one brand, without regard to case.
    QList<DefectCode> ofBrand(const QString &brand);

    // Adds the row (id 0) or changes it. Description, brand and code are trimmed, a null
    // staying null; the description is required. `value` is kept as it is stored: a new
    // row gets 0. Returns the row as stored.
    core::Result<DefectCode> save(const DefectCode &row);
    void remove(qint64 id);

private:
    QList<DefectCode> read(const QString &sql, const QString &brand);

    store::Database &m_db;
    Kind m_kind;
};

} // namespace orders
