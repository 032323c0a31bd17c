// Numbered default names and their stored counters.
#include "mvuIDGenerator.h"

#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

// Hands out consecutive numbers per prefix and can store the counters in a stream. Each counter
// holds the number issued last, not the next one: starting at one, "Part" gives "Part 1", then
// "Part 2".
mvuIDGenerator::mvuIDGenerator(bool startAtOne) : m_startAtOne(startAtOne) {}

int mvuIDGenerator::NextNumber(const CString& prefix) {
  auto it = m_counters.find(prefix);
  if (it == m_counters.end()) {
    const int first = m_startAtOne ? 1 : 0;
    m_counters.emplace(prefix, first);
    return first;
  }
  return ++it->second;
}

CString mvuIDGenerator::NextName(const CString& prefix) {
  CString name;
  name.Format(u"%s %d", prefix.GetString(), NextNumber(prefix));
  return name;
}

// Forgetting the prefix makes its next number the first one again.
void mvuIDGenerator::Remove(const CString& prefix) { m_counters.erase(prefix); }

mvuStreamWriter& mvuIDGenerator::Write(mvuStreamWriter& writer) {
  // The start flag and the count precede the pairs, as Read takes them in this order.
  writer << m_startAtOne << static_cast<int>(m_counters.size());
  mvuStreamWriter::Run run(writer);
  for (const auto& [prefix, number] : m_counters) run << prefix << number;
  return writer;
}

mvuStreamReader& mvuIDGenerator::Read(mvuStreamReader& reader) {
  if (!reader.IsValid()) return reader;
  bool startAtOne = m_startAtOne;
  int count = 0;
  reader >> startAtOne >> count;
  m_startAtOne = startAtOne;
  mvuStreamReader::Run run(reader);
  for (int i = 0; i < count; ++i) {
    CString prefix;
    int number = 0;
    run >> prefix >> number;
    // Counters already present win over stored ones with the same prefix.
    m_counters.emplace(prefix, number);
  }
  return reader;
}
