#pragma once

#include "company/CompanyInfo.h"
#include "orders/Services.h"
#include "store/SettingsStore.h"
#include "store/WorkstationSettings.h"
#include "TestDatabase.h"
#include "TestKit.h"

#include <QSettings>
#include <QTemporaryDir>

namespace testing {

// The repair cycle's services on a new database, as the program makes them, with the
// kit of a clerk who has every right and a device catalogue that knows the test's phone.
struct OrdersDesk
{
    MigratedDatabase t;
    TestKit k;
    QTemporaryDir folder;
    QSettings registry{folder.filePath(QStringLiteral("workstation.ini")), QSettings::IniFormat};
    store::SettingsStore settings{t.db(), k.clock};
    store::WorkstationSettings workstation{registry, folder.filePath(QStringLiteral("base.sv"))};
    company::CompanyInfo company{t.db()};
    orders::Services services{t.db(), k.clock, settings, workstation, company, k.session};

    explicit OrdersDesk(bool knowsThePhone = true)
    {
        if (!knowsThePhone)
            return;
        services.devices.addModel(QStringLiteral("NOKIA"), QStringLiteral("3310"));
    }
};

} // namespace testing
