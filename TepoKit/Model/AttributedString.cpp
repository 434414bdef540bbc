#include "TepoKit/Model/AttributedString.h"

#include "TepoKit/Model/TepoLinkAttribute.h"

#include <algorithm>

void TextAttributes::merge(const TextAttributes &other)
{
    if (other.font)
        font = other.font;
    if (other.foregroundColor)
        foregroundColor = other.foregroundColor;
    if (other.paragraphStyle)
        paragraphStyle = other.paragraphStyle;
    if (other.link)
        link = other.link;
}

AttributedString::AttributedString(QString string, const TextAttributes &attributes) : m_string(std::move(string))
{
    if (!m_string.isEmpty())
        m_runs.push_back(Run{0, m_string.size(), attributes});
}

std::size_t AttributedString::splitAt(qsizetype position)
{
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        Run &run = m_runs[i];
        if (run.location == position)
            return i;
        if (position > run.location && position < run.location + run.length) {
            Run tail{position, run.location + run.length - position, run.attributes};
            run.length = position - run.location;
            m_runs.insert(m_runs.begin() + qsizetype(i) + 1, std::move(tail));
            return i + 1;
        }
    }
    return m_runs.size();
}

void AttributedString::addAttributes(const TextAttributes &attributes, qsizetype location, qsizetype length)
{
    const qsizetype start = std::clamp<qsizetype>(location, 0, m_string.size());
    const qsizetype end = std::clamp<qsizetype>(location + std::max<qsizetype>(length, 0), start, m_string.size());
    if (start == end)
        return;
    const std::size_t first = splitAt(start);
    const std::size_t last = splitAt(end);
    for (std::size_t i = first; i < last; ++i)
        m_runs[i].attributes.merge(attributes);
    coalesce();
}

void AttributedString::coalesce()
{
    std::vector<Run> merged;
    merged.reserve(m_runs.size());
    for (Run &run : m_runs) {
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().length += run.length;
        else
            merged.push_back(std::move(run));
    }
    m_runs = std::move(merged);
}

TextAttributes AttributedString::attributes(qsizetype position) const
{
    for (const Run &run : m_runs) {
        if (position >= run.location && position < run.location + run.length)
            return run.attributes;
    }
    return {};
}

std::vector<AttributedString::LinkRun> AttributedString::linkRuns() const
{
    std::vector<LinkRun> result;
    for (const Run &run : m_runs) {
        if (!run.attributes.link)
            continue;
        if (!result.empty() && result.back().location + result.back().length == run.location &&
            result.back().url == *run.attributes.link)
            result.back().length += run.length;
        else
            result.push_back(LinkRun{run.location, run.length, *run.attributes.link});
    }
    return result;
}

QList<QTextLayout::FormatRange> AttributedString::formats() const
{
    QList<QTextLayout::FormatRange> result;
    result.reserve(qsizetype(m_runs.size()));
    for (const Run &run : m_runs) {
        QTextLayout::FormatRange range;
        range.start = int(run.location);
        range.length = int(run.length);
        if (run.attributes.font)
            range.format.setFont(*run.attributes.font);
        if (run.attributes.foregroundColor)
            range.format.setForeground(*run.attributes.foregroundColor);
        if (run.attributes.link) {
            range.format.setAnchor(true);
            range.format.setAnchorHref(run.attributes.link->toString(QUrl::FullyEncoded));
            range.format.setProperty(TepoLinkAttribute::formatProperty, *run.attributes.link);
        }
        result.append(range);
    }
    return result;
}
