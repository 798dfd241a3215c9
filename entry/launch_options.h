#pragma once

#include <QString>
#include <QStringList>

namespace vrek::launcher {

// The parsed command line, handed to the mode that runs.
struct LaunchOptions {
    QString manifest;
    QString identify;
    QString index;
    QString release;
    QString iso;
    QString folder;
    QString json;
    int jobs = 0;
    QStringList subfolders;
    bool prepare = false;
    bool noUpdate = false;
    bool noObjectCache = false;
    bool identifySet = false;
    bool indexSet = false;
    bool releaseSet = false;
    bool jobsSet = false;
    bool isoSet = false;
};

}  // namespace vrek::launcher
