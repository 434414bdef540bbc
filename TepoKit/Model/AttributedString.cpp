/*
 * Keeps a text together with an ordered list of runs that cover it without gaps, and turns them
 * into link stretches or layout formats. addAttributes() cuts runs at both ends of a range, merges
 * into those between and joins equal neighbours again. addLinks() gives the same result for many
 * marks, building a fresh run list when the text has at most one run. Whatever changes m_runs must
 * leave neighbours that differ, since the defaulted equality compares the run lists directly.
 */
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
    // An empty text gets no run at all, so code that reads m_runs.front() must first rule out an
    // empty text.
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
            // The tail is built before the run is shortened because it needs the old length; `run`
            // must not be used after the insert, which may move the elements. Cutting {0, 10} at 4
            // gives {0, 4} and {4, 6} and returns 1.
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
    // The end is counted from the unclipped location, so location -2 with length 5 covers
    // characters 0 to 2. A negative length counts as zero.
    const qsizetype end = std::clamp<qsizetype>(location + std::max<qsizetype>(length, 0), start, m_string.size());
    if (start == end)
        return;
    // The start is cut first: the cut at the later `end` inserts only behind `first`, so that
    // index stays valid.
    const std::size_t first = splitAt(start);
    const std::size_t last = splitAt(end);
    for (std::size_t i = first; i < last; ++i)
        m_runs[i].attributes.merge(attributes);
    coalesce();
}

void AttributedString::addLinks(const TextAttributes &attributes, const std::vector<LinkMark> &marks)
{
    const qsizetype size = m_string.size();
    // The one-pass form needs the text as it was made: one run, or none.
    if (m_runs.size() > 1) {
        // With several runs a mark may span different attributes, so each mark goes through
        // addAttributes() in turn and the last one wins.
        for (const LinkMark &mark : marks) {
            TextAttributes link = attributes;
            link.link = mark.url;
            addAttributes(link, mark.location, mark.length);
        }
        return;
    }
    if (size == 0 || marks.empty())
        return;

    // Each character takes the URL of the last mark covering it. Marks that
    // follow each other without overlapping (the usual case) own their ranges
    // as they are; otherwise the marks are painted from the last to the first,
    // each only over characters no later mark has taken, `next` skipping
    // painted stretches (a disjoint-set forest with path halving).
    struct Segment {
        qsizetype start, end;
        int mark;
    };
    std::vector<Segment> segments;
    auto clipped = [size](const LinkMark &mark) {
        const qsizetype start = std::clamp<qsizetype>(mark.location, 0, size);
        const qsizetype end = std::clamp<qsizetype>(mark.location + std::max<qsizetype>(mark.length, 0), start, size);
        return std::pair(start, end);
    };
    bool ordered = true;
    qsizetype reached = 0;
    for (const LinkMark &mark : marks) {
        const auto [start, end] = clipped(mark);
        if (start == end)
            continue;
        // A mark that starts before the end reached so far needs the painting form: [0, 4) then
        // [2, 6) stops here as 2 < 4, while [0, 2) then [2, 4) passes.
        if (start < reached) {
            ordered = false;
            break;
        }
        reached = end;
    }
    if (ordered) {
        qsizetype position = 0;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const auto [start, end] = clipped(marks[i]);
            if (start == end)
                continue;
            if (position < start)
                segments.push_back(Segment{position, start, -1});
            segments.push_back(Segment{start, end, int(i)});
            position = end;
        }
        if (position < size)
            segments.push_back(Segment{position, size, -1});
    } else {
        std::vector<int> owner(std::size_t(size), -1);
        // One slot more than the text has characters: next[size] stays its own root, so a search
        // past the last free character ends there.
        std::vector<qsizetype> next(std::size_t(size) + 1);
        for (qsizetype i = 0; i <= size; ++i)
            next[std::size_t(i)] = i;
        auto find = [&next](qsizetype position) {
            while (next[std::size_t(position)] != position) {
                next[std::size_t(position)] = next[std::size_t(next[std::size_t(position)])];
                position = next[std::size_t(position)];
            }
            return position;
        };
        for (std::size_t i = marks.size(); i-- > 0;) {
            const auto [start, end] = clipped(marks[i]);
            // Painting points `next` one further, so find() jumps over taken characters. With [0,
            // 4) and [2, 6) in a text of 6, the second mark takes 2 to 5 first; the first then
            // gets 0 and 1, and the next search returns 6, which ends the loop.
            for (qsizetype position = find(start); position < end; position = find(position)) {
                owner[std::size_t(position)] = int(i);
                next[std::size_t(position)] = position + 1;
            }
        }
        for (qsizetype start = 0; start < size;) {
            qsizetype end = start + 1;
            while (end < size && owner[std::size_t(end)] == owner[std::size_t(start)])
                ++end;
            segments.push_back(Segment{start, end, owner[std::size_t(start)]});
            start = end;
        }
    }

    const TextAttributes base = m_runs.front().attributes;
    std::vector<Run> runs;
    runs.reserve(segments.size());
    for (const Segment &segment : segments) {
        TextAttributes segmentAttributes = base;
        if (segment.mark >= 0) {
            TextAttributes link = attributes;
            link.link = marks[std::size_t(segment.mark)].url;
            segmentAttributes.merge(link);
        }
        // Touching marks with the same URL give equal attributes and must become one run, to keep
        // neighbours different.
        if (!runs.empty() && runs.back().attributes == segmentAttributes)
            runs.back().length += segment.end - segment.start;
        else
            runs.push_back(Run{segment.start, segment.end - segment.start, std::move(segmentAttributes)});
    }
    m_runs = std::move(runs);
}

// Joins neighbours with equal attributes by growing the earlier run, which also undoes cuts that
// turned out to change nothing.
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
        // Runs without a link were skipped, so touching has to be checked as well as equal URLs:
        // two links to one address with plain text between them stay apart.
        if (!result.empty() && result.back().location + result.back().length == run.location &&
            result.back().url == *run.attributes.link)
            result.back().length += run.length;
        else
            result.push_back(LinkRun{run.location, run.length, *run.attributes.link});
    }
    return result;
}

// The paragraph style is not carried over, so a caller that needs the line spacing reads it from
// runs().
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
