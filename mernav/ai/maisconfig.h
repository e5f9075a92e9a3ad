#pragma once

#include "mernav/storage/mxmlconfig.h"

#include <QCoreApplication>
#include <QDomElement>
#include <QString>

class MAIs;

// The reader of an AI file: every connection it holds goes into the registry. A
// connection whose ships are unknown is logged and skipped; anything else wrong
// with the file ends the load with an error naming the file.
class MAIsConfig : public MXmlConfig
{
    Q_DECLARE_TR_FUNCTIONS(MAIsConfig)

public:
    MAIsConfig(const QString &fileName, MAIs *ais);
    ~MAIsConfig() override;

private:
    void read(const QDomElement &root);
    void addChasing(const QDomElement &element);

    MAIs *_ais = nullptr;
};
