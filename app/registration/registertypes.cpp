#include "registertypes.h"

#include "evidenceexport.h"
#include "oplog.h"
#include "planedit.h"
#include "savefolders.h"
#include "slapplication.h"
#include "slplayer.h"
#include "slvideoview.h"
#include "slsession.h"
#include "sltalk.h"
#include "sltalkex.h"
#include "vlcplayer.h"
#include "vlcvideosurface.h"
#include "xcalendar.h"
#include "xtreemodel.h"

#include <QtQml>

void registerQmlTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    // Session types of module "Tavisen" 3.1 come first, then the QmlVlc kit.
    qmlRegisterType<SLSession>("Tavisen", 3, 1, "SLSession");
    qmlRegisterType<SLTalk>("Tavisen", 3, 1, "SLTalk");
    qmlRegisterType<VlcPlayer>("QmlVlc", 0, 1, "VlcPlayer");
    qmlRegisterType<VlcVideoSurface>("QmlVlc", 0, 1, "VlcVideoSurface");

    qmlRegisterType<SLApplication>("Tavisen", 3, 2, "SLApplication");
    qmlRegisterType<XCalendar>("TaviSen", 3, 2, "XCalendar");
    qmlRegisterType<PlanEdit>("TaviSen", 3, 2, "PlanEdit");
    qmlRegisterType<XTreeModel>("TaviSen", 3, 2, "XTreeModel");
    qmlRegisterType<SLPlayer>("Tavisen", 3, 2, "SLPlayer");
    qmlRegisterType<SLVideoView>("Tavisen", 3, 2, "SLVideoView");
    qmlRegisterType<SLTalk>("Tavisen", 3, 2, "SLTalk");
    qmlRegisterType<SLTalkEx>("Tavisen", 3, 2, "SLTalkEx");

    // The operator's local log (its own table in the settings file).
    qmlRegisterType<OpLog>("Tavisen", 3, 2, "OpLog");
    // The check of a chosen save folder (system settings).
    qmlRegisterType<SaveFolders>("Tavisen", 3, 2, "SaveFolders");
    // Several channels over one range into one signed bundle (playback screen).
    qmlRegisterType<EvidenceExport>("Tavisen", 3, 2, "EvidenceExport");
}
