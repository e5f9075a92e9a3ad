#pragma once

#include "mernav/storage/mscenarioheader.h"

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <vector>

// The scenario headers of one folder. Files that cannot be read are logged and
// skipped; only a missing folder fails the whole catalogue.
class MScenarioHeaders
{
    Q_DECLARE_TR_FUNCTIONS(MScenarioHeaders)

public:
    explicit MScenarioHeaders(const QString &folder);
    ~MScenarioHeaders();

    QString folder() const { return _folder; }
    // In file-name order (case-insensitive), which is also the order they were read.
    const std::vector<std::unique_ptr<MScenarioHeader>> &headers() const { return _headers; }
    auto begin() const { return _headers.begin(); }
    auto end() const { return _headers.end(); }
    std::size_t size() const { return _headers.size(); }

private:
    QString _folder;
    std::vector<std::unique_ptr<MScenarioHeader>> _headers;
};
