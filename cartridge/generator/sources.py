"""Reads the text sources: files of `[heading words]` sections, where a line that begins with "# " is a comment."""

from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


class SourceError(Exception):
    """Something in the sources that cannot become a cartridge. The message names the place first."""


@dataclass
class Section:
    where: str
    heading: list
    lines: list = field(default_factory=list)

    def require(self, condition, message):
        if not condition:
            raise SourceError(f"{self.where}: [{' '.join(self.heading)}] {message}")

    def rows(self):
        """The lines, split into words."""
        return [line.split() for line in self.lines]


def read_sections(*patterns):
    """The sections of all files that match, in the order of the patterns and then of the file names."""
    sections = []
    for path in (path for pattern in patterns for path in sorted(ROOT.glob(pattern))):
        section = None
        for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            line, where = text.strip(), f"{path.relative_to(ROOT).as_posix()}:{number}"
            if line.startswith("[") and line.endswith("]"):
                section = Section(where, line[1:-1].split())
                sections.append(section)
            elif line and not text.startswith("# "):
                if section is None:
                    raise SourceError(f"{where}: text before the first heading")
                section.lines.append(line)
    return sections


def by_name(sections):
    """Sections by the first word of their heading, which must be unique."""
    named = {}
    for section in sections:
        section.require(section.heading[0] not in named, "is defined twice")
        named[section.heading[0]] = section
    return named


def split_options(words):
    """Separates plain words from `key=value` words."""
    plain = [word for word in words if "=" not in word[1:]]
    return plain, dict(word.split("=", 1) for word in words if "=" in word[1:])
