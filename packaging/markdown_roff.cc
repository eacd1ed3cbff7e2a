/*
 * Converts Markdown lines to roff in one forward pass. MarkdownToRoff skips blank lines, renders
 * headings directly and hands other blocks to a BlockReader, which shares the loop's index and
 * moves it past the lines it used. Paragraphs and table cells go through InlineRoff for bold and
 * code, while headings and code lines are only escaped. TextLine is applied after that, so its
 * guard sees the finished start of the line.
 */
#include "packaging/markdown_roff.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace parsurf::man {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool Blank(std::string_view line) {
  return line.find_first_not_of(' ') == kNone;
}

std::size_t Indent(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  // A line of only spaces counts as indented by its whole length.
  return first == kNone ? line.size() : first;
}

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == kNone) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsHeading(std::string_view line) {
  return line.starts_with("## ") || line.starts_with("### ");
}
bool IsItemStart(std::string_view line) {
  return line.starts_with("- ");
}
bool IsTableRow(std::string_view line) {
  return Trim(line).starts_with('|');
}

// A text line: one that starts with "." or "'" would be read as a request.
std::string TextLine(std::string text) {
  // \& prints nothing; it only keeps the control character from being first on the line.
  if (!text.empty() && (text.front() == '.' || text.front() == '\'')) text.insert(0, "\\&");
  return text + "\n";
}

// The cells of "| a | `b` | c |", trimmed; a "|" inside `code` is no border.
std::vector<std::string> TableCells(std::string_view row) {
  row = Trim(row);
  // With the outer bars left on, "| a | b |" would split into four cells, the first and last of
  // them empty.
  if (row.starts_with('|')) row.remove_prefix(1);
  if (row.ends_with('|')) row.remove_suffix(1);
  std::vector<std::string> cells;
  std::string cell;
  bool code = false;
  for (const char c : row) {
    if (c == '`') code = !code;
    if (c == '|' && !code) {
      cells.emplace_back(Trim(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  // The last cell has no bar after it. Adding it here also means the result holds at least one
  // cell, which TableToRoff relies on when it reads cells[0].
  cells.emplace_back(Trim(cell));
  return cells;
}

// A row such as "|---|:-:|" qualifies; a single empty cell makes it an ordinary row.
bool IsSeparatorRow(const std::vector<std::string>& cells) {
  return std::all_of(cells.begin(), cells.end(), [](const std::string& cell) {
    return !cell.empty() && cell.find_first_not_of("-: ") == std::string::npos;
  });
}

std::string TableToRoff(const std::vector<std::string>& rows) {
  std::vector<std::string> header;
  std::string out;
  for (const std::string& row : rows) {
    const std::vector<std::string> cells = TableCells(row);
    if (IsSeparatorRow(cells)) continue;
    // The first row that is no separator is the header. It prints nothing itself and only supplies
    // labels for the third and later columns.
    if (header.empty()) {
      header = cells;
      continue;
    }
    out += ".TP\n" + TextLine(InlineRoff(cells[0]));
    if (cells.size() > 1) out += TextLine(InlineRoff(cells[1]));
    for (std::size_t i = 2; i < cells.size(); ++i) {
      if (cells[i].empty()) continue;
      // Under the header "| Option | Meaning | Example |", a third cell "x" prints as "Example:
      // x". A row may have more cells than the header, and those get no label.
      const std::string name = i < header.size() ? header[i] + ": " : std::string();
      out += ".br\n" + TextLine(InlineRoff(name + cells[i]));
    }
  }
  return out;
}

std::string HeadingToRoff(std::string_view line) {
  const bool section = line.starts_with("## ");
  std::string title(Trim(line.substr(section ? 3 : 4)));
  // Section titles are in capitals, as in every manual page.
  if (section) {
    // Capitals come before escaping, since an escape name such as \(aq would be changed by them.
    std::transform(title.begin(), title.end(), title.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  }
  std::string quoted;
  // A plain double quote would end the quoted argument of the request. It is replaced after
  // EscapeRoff, which would otherwise escape the backslash of \(dq.
  for (const char c : EscapeRoff(title))
    quoted += c == '"' ? std::string("\\(dq") : std::string(1, c);
  return (section ? ".SH \"" : ".SS \"") + quoted + "\"\n";
}

// Reads one block (a paragraph, a table or a code block) from lines[i],
// where base is the indent of its container (0, or 2 inside a list item),
// and returns it as roff; i moves past it.
class BlockReader {
 public:
  explicit BlockReader(const std::vector<std::string>& lines) : lines_(lines) {}

  // lines_[i] must not be blank. Each branch then consumes at least one line, without which the
  // loop in MarkdownToRoff would not end. Code is tested before tables, so a row indented by base
  // + 4 stays code.
  std::string Read(std::size_t& i, std::size_t base, bool itemStart) {
    const std::string_view line = lines_[i];
    if (!itemStart && Indent(line) >= base + 4) return CodeBlock(i, base);
    if (IsTableRow(line)) return Table(i);
    return Paragraph(i, base, itemStart);
  }

 private:
  std::string CodeBlock(std::size_t& i, std::size_t base) {
    std::vector<std::string_view> code;
    for (; i < lines_.size() && (Blank(lines_[i]) || Indent(lines_[i]) >= base + 4); ++i) {
      // Blank lines inside the block may be shorter than the indent, and substr throws when it
      // starts past the end, hence the min.
      code.push_back(std::string_view(lines_[i]).substr(std::min(lines_[i].size(), base + 4)));
    }
    while (!code.empty() && Blank(code.back())) code.pop_back();
    std::string out = ".PP\n.RS 4\n.nf\n";
    for (const std::string_view text : code)
      out += Blank(text) ? ".sp\n" : TextLine(EscapeRoff(text));
    return out + ".fi\n.RE\n";
  }

  std::string Table(std::size_t& i) {
    std::vector<std::string> rows;
    for (; i < lines_.size() && IsTableRow(lines_[i]); ++i) rows.push_back(lines_[i]);
    return TableToRoff(rows);
  }

  std::string Paragraph(std::size_t& i, std::size_t base, bool itemStart) {
    std::string text(Trim(std::string_view(lines_[i]).substr(itemStart ? 2 : 0)));
    for (++i; i < lines_.size(); ++i) {
      const std::string_view line = lines_[i];
      // Indentation does not end a paragraph: a line indented by four directly below text is
      // joined to it, and is code only where a block starts.
      if (Blank(line) || IsHeading(line) || IsItemStart(line) || IsTableRow(line)) break;
      text += ' ';
      text += Trim(line);
    }
    // A new item gets a bullet; a later paragraph of the same item gets an empty tag with the same
    // width, so it lines up under the item's text.
    const char* request = itemStart ? ".IP \\(bu 2\n" : base > 0 ? ".IP \"\" 2\n" : ".PP\n";
    return request + TextLine(InlineRoff(text));
  }

  const std::vector<std::string>& lines_;
};

}  // namespace

// Apply this once to a text: a second pass would turn \- into \e\- and print a backslash.
std::string EscapeRoff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\e";
        break;
      case '-':
        out += "\\-";
        break;  // a minus sign, as typed, not a hyphen
      case '\'':
        out += "\\(aq";
        break;
      case '`':
        out += "\\(ga";
        break;
      case '^':
        out += "\\(ha";
        break;
      case '~':
        out += "\\(ti";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string InlineRoff(std::string_view text) {
  std::string out;
  bool bold = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '`') {
      // Code spans are looked for before "**", so asterisks inside them stay literal. A backtick
      // without a partner falls through and is printed as itself.
      const std::size_t end = text.find('`', i + 1);
      if (end != kNone) {
        // \fP goes back to the font before, so code inside **bold** stays bold.
        out += "\\fB" + EscapeRoff(text.substr(i + 1, end - i - 1)) + "\\fP";
        i = end + 1;
        continue;
      }
    }
    if (text.substr(i).starts_with("**")) {
      bold = !bold;
      out += bold ? "\\fB" : "\\fR";
      i += 2;
      continue;
    }
    out += EscapeRoff(text.substr(i, 1));
    ++i;
  }
  // An unclosed "**" would otherwise leave the text after this line bold.
  if (bold) out += "\\fR";
  return out;
}

std::string MarkdownToRoff(const std::vector<std::string>& lines) {
  std::string out;
  BlockReader reader(lines);
  bool inItem = false;
  for (std::size_t i = 0; i < lines.size();) {
    const std::string_view line = lines[i];
    if (Blank(line)) {
      // inItem is kept across blank lines, so an indented paragraph after one still belongs to the
      // item.
      ++i;
      continue;
    }
    if (IsHeading(line)) {
      out += HeadingToRoff(line);
      inItem = false;
      ++i;
      continue;
    }
    const bool itemStart = IsItemStart(line);
    // An item goes on while its lines are indented; tables and code blocks
    // inside it keep its indent (.RS without a width takes the item's).
    inItem = itemStart || (inItem && Indent(line) >= 2);
    const bool nested = inItem && !itemStart && IsTableRow(line);
    // Six is the item's indent of 2 plus the 4 that BlockReader::Read asks of a code block; the
    // two must change together.
    const bool nestedCode = inItem && !itemStart && Indent(line) >= 6;
    if (nested || nestedCode) out += ".RS\n";
    out += reader.Read(i, inItem ? 2 : 0, itemStart);
    if (nested || nestedCode) out += ".RE\n";
  }
  return out;
}

}  // namespace parsurf::man
