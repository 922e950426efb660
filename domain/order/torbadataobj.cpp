/*
 * Stores order values under normalized keys and tags each new text entry with the catalog template
 * id of its short name. Both setters update an existing key in place and otherwise append, so the
 * list keeps the order in which keys were first stored. FillDataTable and DataTable turn it into
 * "NAME=value" lines. TemplateOfDatField maps a short name through a fixed table by a case-blind
 * match.
 */
#include "order/torbadataobj.h"

#include "text.h"

namespace {

struct ShortNameRow
{
    const char16_t *shortName;
    const char16_t *templateId;
};

// Short field names to catalog template ids, searched in this order. Some short
// names appear twice on purpose: only their first template id is ever found.
// The names hold no blanks, so a case-blind comparison with the normalized key
// matches them.
constexpr ShortNameRow ShortNameTable[] = {
    { u"r0", u"RadiusBasecurve" },
    { u"dg", u"Diameter" },
    { u"eps", u"Excentricity" },
    { u"dptfl", u"Sphere" },
    { u"dptst", u"Cylinder" },
    { u"a", u"AxisCylinder" },
    { u"r01", u"RadiusBaseCurve2" },
    { u"ag", u"AxisComplete" },
    { u"dptst", u"DioptreSteap" },
    { u"r1fl", u"Radius1Flat" },
    { u"d0", u"BackOpticDiameter" },
    { u"prs", u"Prism" },
    { u"prsl", u"_prsl" },
    { u"r2fl", u"Radius2Flat" },
    { u"d1", u"BackOpticDiameter1" },
    { u"r3fl", u"Radius3Flat" },
    { u"d2", u"BackOpticDiameter2" },
    { u"d3", u"BackOpticDiameter3" },
    { u"dv1", u"OvalOpticZone" },
    { u"r02", u"1. Radius 180\u00B0" },
    { u"r03", u"1. Radius 270\u00B0" },
    { u"r11", u"2. Radius 90\u00B0" },
    { u"r12", u"2. Radius 180\u00B0" },
    { u"r13", u"2. Radius 270\u00B0" },
    { u"r21", u"3. Radius 180\u00B0" },
    { u"r22", u"3. Radius 270\u00B0" },
    { u"r11", u"Radius1Steap" },
    { u"r21", u"Radius2Steap" },
    { u"r31", u"Radius3Steap" },
    { u"eps1", u"Excentricity90" },
    { u"eps2", u"Excentricity180" },
    { u"eps3", u"Excentricity270" },
    { u"lob", u"lob" },
    { u"aflm", u"aflm" },
    { u"none", u"" },
};

QString normalizedKey(const QString &text)
{
    return Text::trim(Text::upperAscii(text));
}

} // namespace

int TOrbaDataObj::indexOfKey(const QString &key) const
{
    int found = -1;
    // The loop runs to the end, so the last match counts. The setters append only unseen keys, so
    // at most one entry matches.
    for (int i = 0; i < m_values.size(); ++i) {
        if (m_values[i].Name == key)
            found = i;
    }
    return found;
}

int TOrbaDataObj::SetValue(const QString &name, const QString &value)
{
    const QString key = normalizedKey(name);
    const int index = indexOfKey(key);
    if (index >= 0) {
        // Only the value changes; the entry keeps its DatField and its position.
        m_values[index].Value = Text::trim(value);
        return index;
    }
    // A key that is none of the table's short names gets an empty DatField.
    m_values.append({ key, Text::trim(value), TemplateOfDatField(key) });
    return int(m_values.size()) - 1;
}

int TOrbaDataObj::SetIntValue(const QString &name, int value)
{
    const QString key = normalizedKey(name);
    const int index = indexOfKey(key);
    if (index >= 0) {
        m_values[index].Value = QString::number(value);
        return index;
    }
    // Unlike SetValue, a new entry here gets no template id, and the call returns -1 rather than
    // its index.
    m_values.append({ key, QString::number(value), QString() });
    return -1;
}

void TOrbaDataObj::FillDataTable(QStringList &list) const
{
    // Clearing first drops whatever the caller's list held.
    list.clear();
    list.reserve(m_values.size());
    for (const TOrbaDataArray &entry : m_values)
        list.append(entry.Name + u'=' + entry.Value);
}

QStringList TOrbaDataObj::DataTable() const
{
    QStringList list;
    FillDataTable(list);
    return list;
}

QString TOrbaDataObj::TemplateOfDatField(const QString &shortName)
{
    // Normalizing here lets callers pass raw text. A repeated short name such as "dptst" always
    // stops at its first row, so it gives Cylinder and never DioptreSteap.
    const QString key = normalizedKey(shortName);
    for (const ShortNameRow &row : ShortNameTable) {
        if (Text::sameAscii(row.shortName, key))
            return QString::fromUtf16(row.templateId);
    }
    return QString();
}
