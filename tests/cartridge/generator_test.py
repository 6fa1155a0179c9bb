"""The cartridge's generator gives the same bytes every time, and says where a source is wrong."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

CARTRIDGE = Path(__file__).resolve().parents[2] / "cartridge"

# The file, a text in it, what replaces that text, and what the refusal must say.
MISTAKES = [
    ("levels/02_clover_hills.txt", ".@....|", ".@...|", "hills.txt:8: [row 0] screen 0, line 9 is 15 blocks"),
    ("levels/02_clover_hills.txt", "*", ".", "needs its goal"),
    ("levels/11_grey_keep.txt", "###H############", "####H###########", "has none facing it"),
    ("art/looks.txt", "palette u gGm", "palette u Ggm", "[meadow] must begin its own colours with gGm"),
    ("art/pictures/scenery.txt", "dots y 3 4 12 11", "dots y 3 4 12 11; put fireflies 0 0", "is drawn from itself"),
    ("art/pictures/creatures.txt", "..kkjjjjjkk..kyk", "..kkjjujjkk..kyk", "one of the players' palette entries"),
    ("music/songs.txt", "c5:10 r:2", "c5:10 r:3", "drifts"),
]


def generate(mistake=None, hash_seed=0):
    """Runs the generator on a copy of the sources. Gives its complaint and the files that it wrote."""
    with tempfile.TemporaryDirectory() as folder:
        sources, output = Path(folder, "cartridge"), Path(folder, "output")
        shutil.copytree(CARTRIDGE, sources)
        if mistake:
            name, old, new, _ = mistake
            text = (sources / name).read_text(encoding="utf-8")
            (sources / name).write_text(text.replace(old, new, 1), encoding="utf-8")
        run = subprocess.run([sys.executable, sources / "generator" / "generate.py", output], capture_output=True,
                             text=True, env=os.environ | {"PYTHONHASHSEED": str(hash_seed)})
        return run.stderr if run.returncode else "", {path.name: path.read_bytes() for path in output.glob("*")}


class Generator(unittest.TestCase):
    def test_the_same_sources_give_the_same_files(self):
        complaint, files = generate(hash_seed=1)
        self.assertEqual(complaint, "")
        self.assertTrue(files and files == generate(hash_seed=2)[1])

    def test_a_mistake_is_named_and_nothing_is_written(self):
        with ThreadPoolExecutor(3) as pool:
            for mistake, (complaint, files) in zip(MISTAKES, pool.map(generate, MISTAKES)):
                with self.subTest(mistake):
                    self.assertIn(mistake[-1], complaint)
                    self.assertEqual(list(files), [])


if __name__ == "__main__":
    unittest.main()
