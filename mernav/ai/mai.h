#pragma once

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>

class BattleObject;
class MAIs;

// One automatic-control connection: while its mode is automatic the computer steers
// the object. Owned by the registry of the mode.
class MAI
{
    Q_DECLARE_TR_FUNCTIONS(MAI)

public:
    enum ControlModes { Manual = 0, Automatic = 1 };

    // Marks the battle as modified: a new connection is an unsaved change.
    MAI(BattleObject *object, MAIs *owner, ControlModes mode);
    // So is a connection that goes.
    virtual ~MAI();

    MAI(const MAI &) = delete;
    MAI &operator=(const MAI &) = delete;

    // One steering step.
    virtual void process() = 0;
    // Told that an object left the battle; true when it concerned this connection,
    // which is then finished.
    virtual bool objectRemoved(BattleObject *object) = 0;
    // An empty "AI" element; kinds add what they need to be read back.
    virtual QDomElement toElement(QDomDocument &document) const;
    virtual ControlModes controlMode() const;
    virtual bool setControlMode(ControlModes mode);
    virtual bool isFinished() const;

    BattleObject *object() const { return _object; }
    MAIs *owner() const { return _owner; }

protected:
    void markModified() const;

    BattleObject *_object = nullptr;
    MAIs *_owner = nullptr;
    ControlModes _controlMode = Automatic;
    bool _finished = false;
};
