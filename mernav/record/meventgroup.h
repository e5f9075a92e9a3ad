#pragma once

#include "mernav/model/battleobject.h"
#include "mernav/record/mevent.h"

class Battle;
class MShipGroup;

// The regrouping events: forming, joining, dissolving and renaming groups.
class MEventGroup : public MEvent
{
public:
    using MEvent::MEvent;
    ~MEventGroup() override;
};

// Forms a group of existing ships under the event's object (its parent), or moves a
// single ship there. The structure is held as the record writes it, so a group
// formed in the program and one read back from a file are the same event.
class MEventGroupCreate : public MEventGroup
{
    Q_DECLARE_TR_FUNCTIONS(MEventGroupCreate)

public:
    MEventGroupCreate(const QString &objectName, const QDateTime &date);
    // Side 1, 2 or -1 (keep the members' sides); anything else throws MRangeException.
    MEventGroupCreate(const QString &parentName, Battle *battle, const QString &groupName, int side,
                      const BattleObjects &members, const QDateTime &date);
    ~MEventGroupCreate() override;

    void execute() override;
    void load(const QDomElement &element, Battle *battle) override;
    QDomElement toElement(QDomDocument &document) const override;
    void writeElement(MDomUtils::TextWriter &writer) const override;
    QString description() const override;
    QString typeName() const override;

    int side() const { return _side; }
    // The "Ships" (a new group) or "Ship" (one ship) element.
    QDomElement structure() const { return _structure; }

private:
    // Refuses the structure before anything moves, so a bad one leaves the tree as it
    // was.
    void check(const QDomElement &structure, QStringList &newNames) const;
    BattleObject *build(const QDomElement &structure, BattleObject *parent);
    BattleObject *moveShip(const QDomElement &structure, BattleObject *parent);

    QDomDocument _document;
    QDomElement _structure;
    Battle *_battle = nullptr;
    int _side = -1;
};

// Moves an object into another group.
class MEventGroupAdd : public MEventGroup
{
    Q_DECLARE_TR_FUNCTIONS(MEventGroupAdd)

public:
    MEventGroupAdd(const QString &objectName, const QDateTime &date);
    MEventGroupAdd(const QString &objectName, const QString &groupName, Battle *battle,
                   const QDateTime &date);
    ~MEventGroupAdd() override;

    void execute() override;
    void load(const QDomElement &element, Battle *battle) override;
    QDomElement toElement(QDomDocument &document) const override;
    void writeElement(MDomUtils::TextWriter &writer) const override;
    QString description() const override;
    QString typeName() const override;

    QString groupName() const { return _groupName; }

private:
    Battle *_battle = nullptr;
    QString _groupName;
};

// Dissolves a group: its ships go to the top-level group. While the battle still has
// its loading group, the object goes back there instead.
class MEventGroupRemove : public MEventGroup
{
    Q_DECLARE_TR_FUNCTIONS(MEventGroupRemove)

public:
    MEventGroupRemove(const QString &objectName, const QDateTime &date);
    MEventGroupRemove(const QString &groupName, Battle *battle, const QDateTime &date);
    ~MEventGroupRemove() override;

    void execute() override;
    void load(const QDomElement &element, Battle *battle) override;
    QDomElement toElement(QDomDocument &document) const override;
    void writeElement(MDomUtils::TextWriter &writer) const override;
    QString description() const override;
    QString typeName() const override;

private:
    Battle *_battle = nullptr;
};

// Gives an object a new name; the event's object name is the old one.
class MEventGroupRename : public MEventGroup
{
    Q_DECLARE_TR_FUNCTIONS(MEventGroupRename)

public:
    MEventGroupRename(const QString &objectName, const QDateTime &date);
    MEventGroupRename(const QString &oldName, const QString &newName, Battle *battle,
                      const QDateTime &date);
    ~MEventGroupRename() override;

    void execute() override;
    void load(const QDomElement &element, Battle *battle) override;
    QDomElement toElement(QDomDocument &document) const override;
    void writeElement(MDomUtils::TextWriter &writer) const override;
    QString description() const override;
    QString typeName() const override;

    QString newName() const { return _newName; }

private:
    QString _newName;
    Battle *_battle = nullptr;
};
