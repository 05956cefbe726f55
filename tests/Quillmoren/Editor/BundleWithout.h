/*
 * While alive, points the main bundle at a temporary folder that links to every resource except
 * one asset file, and holds a colors.json rewritten without one named colour; the asset catalog is
 * then reloaded from it. The destructor clears the test path and reloads again, restoring the real
 * resources.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "platform/ns/Bundle.h"
#include "platform/ui/AssetCatalog.h"

namespace qmtest {

using namespace quillmoren;

// The bundle's resources with one asset file or one named colour left out,
// for as long as it lives.
class BundleWithout {
public:
    explicit BundleWithout(const QString& assetFile, const QString& colour = {}) {
        const QDir resources(QString::fromStdString(ns::Bundle::main().resourcePath()));
        const QDir copy(folder_.path());
        for (const QString& entry : resources.entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot))
            if (entry != "Assets") QFile::link(resources.filePath(entry), copy.filePath(entry));
        copy.mkdir("Assets");
        const QDir assets(resources.filePath("Assets"));
        for (const QString& file : assets.entryList(QDir::Files)) {
            if (file == assetFile || file == "colors.json") continue;
            QFile::link(assets.filePath(file), copy.filePath("Assets/" + file));
        }
        QFile colours(assets.filePath("colors.json"));
        EXPECT_TRUE(colours.open(QIODevice::ReadOnly));
        QJsonObject object = QJsonDocument::fromJson(colours.readAll()).object();
        object.remove(colour);
        QFile written(copy.filePath("Assets/colors.json"));
        EXPECT_TRUE(written.open(QIODevice::WriteOnly));
        written.write(QJsonDocument(object).toJson());
        written.close();
        // The path must change before the reload, or the catalog would read the real resources.
        ns::Bundle::main().setResourcePathForTesting(folder_.path().toStdString());
        ui::AssetCatalog::reload();
    }
    ~BundleWithout() {
        ns::Bundle::main().setResourcePathForTesting({});
        ui::AssetCatalog::reload();
    }

private:
    // QTemporaryDir deletes the folder and its links when destroyed. That happens after the
    // destructor body, once the bundle no longer points at it.
    QTemporaryDir folder_;
};

}  // namespace qmtest
