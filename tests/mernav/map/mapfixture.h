#pragma once

// A battle made in memory with a map observer on a window of known size: ships at
// given places, the selection state, and the mode's registry of connections.

#include "testutils.h"

#include "mernav/ai/mais.h"
#include "mernav/map/mcentral.h"
#include "mernav/map/mobservercentral.h"
#include "mernav/model/battle.h"
#include "mernav/model/battleedit.h"
#include "mernav/model/battlegame.h"
#include "mernav/model/mprogramfactory.h"
#include "mernav/model/mship.h"
#include "mernav/model/mships.h"
#include "mernav/model/munits.h"
#include "mernav/shell/muistate.h"
#include "mernav/storage/mscenarioheader.h"
#include "mernav/storage/mseamap.h"

#include <QApplication>
#include <QDomDocument>
#include <QMouseEvent>
#include <QWidget>

#include <memory>

namespace maptest {

enum class Mode { Play, Edit, Game };

inline const QDateTime begin()
{
    return QDateTime(QDate(1904, 8, 10), QTime(12, 0), Qt::UTC);
}

// One ship of a class: 120 m long, 20 m wide, 18 knots, side 1 or 2.
inline std::unique_ptr<MShip> makeShip(const QString &name, int side,
                                       const QString &type = QStringLiteral("Battleship"))
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Ship"));
    element.setAttribute(QStringLiteral("Name"), name);
    element.setAttribute(QStringLiteral("VesselType"), type);
    element.setAttribute(QStringLiteral("Speed"), QStringLiteral("18"));
    element.setAttribute(QStringLiteral("Length"), QStringLiteral("120"));
    element.setAttribute(QStringLiteral("Width"), QStringLiteral("20"));
    auto ship = std::make_unique<MShip>();
    ship->fromDom(element);
    ship->setSide(side);
    return ship;
}

class MapFixture
{
public:
    MapFixture(Mode mode, const QRectF &chart, const QSize &mapSize = QSize(800, 600)) : mode(mode)
    {
        auto header = std::make_unique<MScenarioHeader>();
        header->setName(QStringLiteral("Map"));
        header->setSideName(1, QStringLiteral("Russia"));
        header->setSideName(2, QStringLiteral("Japan"));
        header->setBeginDate(begin());
        auto seaMap = std::make_unique<MSeaMap>(chart);
        switch (mode) {
        case Mode::Play:
            battle =
                std::make_unique<Battle>(std::move(header), std::move(seaMap), nullptr, begin());
            break;
        case Mode::Edit:
            battle = std::make_unique<BattleEdit>(std::move(header), std::move(seaMap), nullptr,
                                                  begin());
            break;
        case Mode::Game:
            battle = std::make_unique<BattleGame>(std::move(header), std::move(seaMap), nullptr,
                                                  begin());
            break;
        }
        MEnvironment::current().setBattle(battle.get());
        this->mapSize = mapSize;
    }

    ~MapFixture()
    {
        delete observer;
        delete uiState;
        delete ais;
        delete orders;
        MEnvironment::current().setBattle(nullptr);
    }

    // A placed ship at (x, y) with a course in degrees and a speed.
    MShip *place(const QString &name, int side, double x, double y, double course = 0.0,
                 double speed = 10.0)
    {
        auto ship = makeShip(name, side);
        MShip *raw = ship.get();
        battle->ships()->insertChild(ship.release());
        raw->setProgram(
            MProgramFactory::createAtWith(x, y, degreesToRadians(course), speed, battle.get()),
            battle->currentTime());
        battle->ships()->reindex();
        return raw;
    }

    // A ship of the ships database, not on the chart.
    MShip *stock(const QString &name, int side)
    {
        auto ship = makeShip(name, side);
        MShip *raw = ship.get();
        battle->ships()->unusedShips()->insertChild(ship.release());
        raw->setProgram(MProgramFactory::createAtWith(0.0, 0.0, 0.0, 0.0, battle.get()),
                        battle->currentTime());
        return raw;
    }

    // Builds the registry, the selection and the map, and shows the map at mapSize.
    void open()
    {
        orders = new BattleObserver(battle.get());
        ais = mode == Mode::Game ? new MAIs(battle.get()) : new MAIsEdit(battle.get());
        ais->init();
        uiState = new MUiState(orders);
        uiState->setAIs(ais);
        switch (mode) {
        case Mode::Play:
            observer = new MObserverCentralPlay(uiState, battle.get(), nullptr, QString());
            break;
        case Mode::Edit:
            observer = new MObserverCentralEdit(uiState, battle.get(), nullptr, QString());
            break;
        case Mode::Game:
            observer = new MObserverCentralGame(uiState, battle.get(), nullptr, QString());
            break;
        }
        observer->init();
        QObject::connect(uiState, &MUiState::selectionChanged, observer,
                         &MObserverCentral::slotSelectionChanged);
        QWidget *container = observer->widget();
        container->show();
        // The map gets the size it asks for: the bars around it take their share.
        container->resize(mapSize + (container->size() - central()->viewport()->size()));
        QCoreApplication::sendPostedEvents();
        container->resize(mapSize + (container->size() - central()->viewport()->size()));
        QCoreApplication::sendPostedEvents();
    }

    MCentral *central() const { return observer->central(); }
    QPoint pixelOf(const BattleObject *ship) const
    {
        const MKinematicData s = ship->state(battle->currentTime());
        return central()->view().toPixel(s.x, s.y);
    }

    Mode mode;
    QSize mapSize;
    std::unique_ptr<Battle> battle;
    BattleObserver *orders = nullptr;
    MAIs *ais = nullptr;
    MUiState *uiState = nullptr;
    MObserverCentral *observer = nullptr;
};

// A mouse event as the window system sends it; unlike QTest's move, it carries the
// buttons held.
inline void mouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButton button,
                  Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {})
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Press, a few moves with the left button held, release.
inline void drag(QWidget *widget, const QPoint &from, const QPoint &to,
                 Qt::KeyboardModifiers modifiers = {})
{
    mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    for (int step = 1; step <= 4; ++step)
        mouse(widget, QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton,
              Qt::LeftButton, modifiers);
    mouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

} // namespace maptest
