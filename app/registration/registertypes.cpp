#include "registertypes.h"

#include "slapplication.h"

#include <QtQml>

void registerQmlTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    // Session types (module "Tavisen" 3.1) come first, then the QmlVlc kit.

    qmlRegisterType<SLApplication>("Tavisen", 3, 2, "SLApplication");
    // Items of module "TaviSen" 3.2 follow here, then the player and talk types.
}
