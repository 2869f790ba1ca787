// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Pane {
    ColumnLayout {
        anchors.fill: parent
        Label { text: qsTr("Qt Quick Controls") }
        RowLayout {
            Button { text: qsTr("Button") }
            Button { text: qsTr("Disabled"); enabled: false }
        }
        RowLayout {
            CheckBox { text: qsTr("Checked"); checked: true }
            Switch { text: qsTr("Switch"); checked: true }
        }
        TextField { placeholderText: qsTr("Text field"); Layout.fillWidth: true }
        Slider { value: 0.6; Layout.fillWidth: true }
        ComboBox { model: [qsTr("First item"), qsTr("Second item")]; Layout.fillWidth: true }
        Item { Layout.fillHeight: true }
    }
}
