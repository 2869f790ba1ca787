// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "configeditor.h"

#include "jsonoutline.h"

namespace ConfigEdit {

namespace {

// Edits a JSON text in place, so that everything outside the changed member keeps its spacing and
// order. Each edit scans the text into an outline, walks the path of names down to the spot, and
// cuts or inserts bytes at the outline's offsets. Those offsets are stale after a change, so an
// outline serves one edit and the next one scans again. New members imitate the layout already
// present in the text.
QByteArray quotedName(const QString &name)
{
    QByteArray text = "\"";
    for (const char c : name.toUtf8()) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + '"';
}

// The layout habits of a text, taken from what is already there.
struct Layout {
    QByteArray indentUnit = "    ";
    QByteArray nameSeparator = ": ";
    bool multiline = true;
};

// Returns the blanks and tabs that start the line holding offset. Offset 0 is handled apart
// because lastIndexOf() takes a start of -1 as the last byte and would search the whole text.
QByteArray indentationOfLine(const QByteArray &text, qsizetype offset)
{
    const qsizetype start = offset == 0 ? 0 : text.lastIndexOf('\n', offset - 1) + 1;
    qsizetype end = start;
    while (end < text.size() && (text.at(end) == ' ' || text.at(end) == '\t'))
        ++end;
    return text.mid(start, end - start);
}

// The first member serves as the model: its separator, say " : ", is copied with its blanks. A
// root without members offers no model, so the defaults apply, on several lines even for {}.
Layout layoutOf(const QByteArray &text, const JsonNode &root)
{
    Layout layout;
    layout.multiline = root.members.empty() || text.mid(root.begin, root.end - root.begin).contains('\n');
    if (root.members.empty())
        return layout;
    const JsonMember &first = root.members.front();
    layout.nameSeparator = text.mid(first.nameEnd, first.value.begin - first.nameEnd);
    const QByteArray indent = indentationOfLine(text, first.nameBegin);
    // The indentation counts only if the name comes right after it. In a line of two blanks
    // followed by {"a": 1} the name is at 3, so lineStart is 1 and the byte before it is a blank:
    // the default unit stays.
    const qsizetype lineStart = first.nameBegin - indent.size();
    if (!indent.isEmpty() && (lineStart == 0 || text.at(lineStart - 1) == '\n'))
        layout.indentUnit = indent;
    return layout;
}

// "name": value, or "name": {"next": ... value} for a path of several names.
QByteArray memberText(
    const QStringList &path, const QByteArray &literal, const Layout &layout, const QByteArray &indent)
{
    QByteArray text = quotedName(path.first()) + layout.nameSeparator;
    if (path.size() == 1)
        return text + literal;
    const QStringList rest = path.mid(1);
    if (!layout.multiline)
        return text + '{' + memberText(rest, literal, layout, indent) + '}';
    const QByteArray inner = indent + layout.indentUnit;
    return text + "{\n" + inner + memberText(rest, literal, layout, inner) + '\n' + indent + '}';
}

void replace(QByteArray &text, qsizetype begin, qsizetype end, const QByteArray &replacement)
{
    text.replace(begin, end - begin, replacement);
}

void insertMember(
    QByteArray &text, const JsonNode &object, const QStringList &path, const QByteArray &literal, const Layout &layout)
{
    // Replaces everything between the braces, old blanks included; end lies just past the closing
    // one.
    if (object.members.empty()) {
        const QByteArray indent = indentationOfLine(text, object.begin);
        if (!layout.multiline) {
            replace(text, object.begin + 1, object.end - 1, memberText(path, literal, layout, indent));
            return;
        }
        const QByteArray inner = indent + layout.indentUnit;
        replace(text, object.begin + 1, object.end - 1,
            '\n' + inner + memberText(path, literal, layout, inner) + '\n' + indent);
        return;
    }
    // Between the last two members, or between '{' and the only one, lies
    // the gap a new member gets too.
    const JsonMember &last = object.members.back();
    // The search starts behind the value before the last, so a comma inside that value cannot be
    // mistaken for the separator.
    qsizetype gapStart = object.begin + 1;
    if (object.members.size() > 1)
        gapStart = text.indexOf(',', object.members[object.members.size() - 2].value.end) + 1;
    QByteArray gap = text.mid(gapStart, last.nameBegin - gapStart);
    // {"a": 1} has no gap to copy, but a blank after the comma reads like it.
    if (object.members.size() == 1 && !gap.contains('\n'))
        gap = layout.nameSeparator.contains(' ') ? " " : "";
    const QByteArray indent = gap.mid(gap.lastIndexOf('\n') + 1);
    const QByteArray member = memberText(path, literal, layout, indent);
    // Placed right after the last value, so the blanks or line break before the closing brace stay
    // where they are.
    text.insert(last.value.end, ',' + gap + member);
}

// One level of the way to a member, from the root at index 0 downwards. The pointer refers to the
// outline of the current scan.
struct Step {
    const JsonNode *object;
    qsizetype index; // of the member in object->members
};

// Removes the member that steps[depth] points to, or the outermost parent that would become empty
// with it. The root keeps its braces, so the text remains an object.
void removeMember(QByteArray &text, const std::vector<Step> &steps, qsizetype depth)
{
    const Step &step = steps[depth];
    const auto &members = step.object->members;
    if (members.size() == 1) {
        if (depth > 0) {
            // The object would be left empty: it goes too.
            removeMember(text, steps, depth - 1);
            return;
        }
        const bool multiline = text.mid(step.object->begin, step.object->end - step.object->begin).contains('\n');
        replace(text, step.object->begin + 1, step.object->end - 1, multiline ? "\n" : "");
        return;
    }
    // One comma must go with the member. A later member takes the one before it, the first takes
    // the one after: {"a": 1, "b": 2} becomes {"a": 1} or {"b": 2}.
    const qsizetype index = step.index;
    if (index > 0)
        replace(text, members[index - 1].value.end, members[index].value.end, {});
    else
        replace(text, members[0].nameBegin, members[1].nameBegin, {});
}

} // namespace

// Text that does not parse or is no object is given up for an empty object. The other methods rely
// on this and do not look at what scanJson() returns.
ConfigEditor::ConfigEditor(const QByteArray &text)
    : content(text)
{
    JsonNode root;
    JsonSyntaxError error;
    if (!scanJson(content, &root, &error) || root.kind != JsonNode::Kind::Object)
        content = "{\n}\n";
}

// literal goes in unchanged, so it must be valid JSON or the next scan fails. Names missing from
// the path are created as nested objects.
void ConfigEditor::setValue(const QStringList &path, const QByteArray &literal)
{
    JsonNode root;
    JsonSyntaxError error;
    scanJson(content, &root, &error);
    const Layout layout = layoutOf(content, root);
    const JsonNode *object = &root;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const JsonMember *member = object->member(path.at(i));
        if (!member) {
            insertMember(content, *object, path.mid(i), literal, layout);
            return;
        }
        if (i == path.size() - 1) {
            replace(content, member->value.begin, member->value.end, literal);
            return;
        }
        if (member->value.kind != JsonNode::Kind::Object) {
            // Something that is no object where one belongs: the loader
            // ignores it, so an object with the new member takes its place.
            const QByteArray indent = indentationOfLine(content, member->nameBegin);
            // memberText() starts with the name and separator, which the text already has. For
            // {"a": 5} and the path a, b, the part "a": is cut off again and the new object
            // replaces the 5.
            QByteArray nested = memberText(path.mid(i), literal, layout, indent);
            nested.remove(0, quotedName(path.at(i)).size() + layout.nameSeparator.size());
            replace(content, member->value.begin, member->value.end, nested);
            return;
        }
        object = &member->value;
    }
}

// Needs at least one name in path. Repeats until the path leads nowhere, since removing the last
// of several duplicates brings the one before it into effect: {"a": {"b": 1}, "a": {"b": 2}} takes
// two passes.
bool ConfigEditor::unsetValue(const QStringList &path)
{
    bool removed = false;
    for (;;) {
        JsonNode root;
        JsonSyntaxError error;
        scanJson(content, &root, &error);
        std::vector<Step> steps;
        const JsonNode *object = &root;
        for (const QString &name : path) {
            if (!object || object->kind != JsonNode::Kind::Object)
                return removed;
            const JsonMember *member = object->member(name);
            if (!member)
                return removed;
            steps.push_back({ object, member - object->members.data() });
            object = &member->value;
        }
        removeMember(content, steps, qsizetype(steps.size()) - 1);
        removed = true;
    }
}

} // namespace ConfigEdit
