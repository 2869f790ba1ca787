// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QProcess>
#include <QString>

// An X server of its own (Xvfb), for the lifetime of the object: for tests
// whose applications need a real display.
class VirtualXServer {
public:
    explicit VirtualXServer(const QString &screen = QStringLiteral("1600x1000x24"));
    ~VirtualXServer();
    VirtualXServer(const VirtualXServer &) = delete;
    VirtualXServer &operator=(const VirtualXServer &) = delete;

    bool isValid() const { return !display.isEmpty(); }

    QString display; // ":N"

private:
    QProcess m_server;
};
