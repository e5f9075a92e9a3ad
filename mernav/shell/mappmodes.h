#pragma once

#include "mernav/model/battle.h"

#include <QEvent>

// The application's modes. Any other value counts as Undefined where a factory is
// chosen.
enum MAppModes : int { Undefined = -1, Play = 0, Edit = 1, Game = 2 };

// A request to change the mode (posted to the application, type 1001).
class MChangeModeEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1001);
    MChangeModeEvent(const MScenarioStart &scenario, MAppModes mode)
        : QEvent(EventType), _scenario(scenario), _mode(mode)
    {}
    const MScenarioStart &scenario() const { return _scenario; }
    MAppModes mode() const { return _mode; }

private:
    MScenarioStart _scenario;
    MAppModes _mode;
};
