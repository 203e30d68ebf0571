"""The Designer files' reader on small hand-written designs, and the icon's
renderer on a small hand-written icon."""

import json
import os
import sys
import struct
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "ui"))
from design import designfile, mainicon  # noqa: E402

RED = "<red>255</red><green>0</green><blue>0</blue>"
GREEN = "<red>0</red><green>128</green><blue>0</blue>"


def palette(role, colour):
    return (f'<property name="palette"><palette><active><colorrole role="{role}"><brush brushstyle="SolidPattern">'
            f'<color alpha="255">{colour}</color></brush></colorrole></active></palette></property>')


def rect(x, y, w, h):
    return f'<property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect></property>'


MAIN = f"""<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>TForm9</class>
 <widget class="QMainWindow" name="Form9">
  {rect(10, 20, 300, 200)}
  <property name="windowTitle"><string>Nine</string></property>
  <property name="screenPosition" stdset="0"><point><x>30</x><y>40</y></point></property>
  <widget class="QScrollArea" name="ClientScroll">
   {palette("Window", "<red>0</red><green>0</green><blue>0</blue>")}
   <widget class="QWidget" name="ClientArea">
    {rect(0, 0, 280, 150)}
    <property name="font"><font><family>MS Sans Serif</family><bold>false</bold></font></property>
    <property name="fontHeight" stdset="0"><number>-11</number></property>
    <widget class="QLabel" name="Label3">
     {rect(1, 2, 3, 4)}
     <property name="role" stdset="0"><string notr="true">title</string></property>
     <property name="font"><font><family>Verdana</family><bold>true</bold></font></property>
     <property name="fontHeight" stdset="0"><number>-21</number></property>
     {palette("WindowText", RED)}
     <property name="text"><string>Heading</string></property>
    </widget>
    <widget class="QLineEdit" name="Edit1">
     {rect(5, 30, 50, 21)}
     <property name="sheetRow" stdset="0"><number>1</number></property>
     <property name="sheetField" stdset="0"><string notr="true">RatingText</string></property>
     <property name="text"><string>0</string></property>
    </widget>
    <widget class="TRadioGroup" name="RadioGroup1">
     {rect(60, 20, 100, 49)}
     <property name="toolTip"><string>Hint</string></property>
     <property name="font"><font><bold>true</bold></font></property>
     {palette("WindowText", RED)}
     <widget class="TRadioItem" name="RadioGroup1Item0">
      {rect(8, 14, 90, 15)}
      <property name="text"><string>A</string></property>
      <property name="checked"><bool>true</bool></property>
     </widget>
     <widget class="TRadioItem" name="RadioGroup1Item1">
      {rect(8, 29, 90, 15)}
      <property name="text"><string>B</string></property>
     </widget>
    </widget>
    <widget class="TResultLabel" name="p1win">
     {rect(170, 30, 60, 17)}
     <property name="sheetRow" stdset="0"><number>1</number></property>
     <property name="sheetField" stdset="0"><string notr="true">WinText</string></property>
     {palette("Window", GREEN)}
     <property name="autoFillBackground"><bool>true</bool></property>
     <property name="alignment"><set>Qt::AlignHCenter|Qt::AlignTop</set></property>
    </widget>
    <widget class="QPushButton" name="Button1">
     {rect(5, 100, 75, 25)}
     <property name="text"><string>Go</string></property>
    </widget>
   </widget>
  </widget>
  <widget class="QMenuBar" name="MainMenu1">
   <widget class="QMenu" name="File1">
    <property name="title"><string>File</string></property>
    <addaction name="Go1"/>
   </widget>
   <addaction name="File1"/>
  </widget>
  <action name="Go1"><property name="text"><string>Go</string></property></action>
 </widget>
 <customwidgets>
  <customwidget><class>TRadioGroup</class><extends>QGroupBox</extends></customwidget>
  <customwidget><class>TRadioItem</class><extends>QRadioButton</extends></customwidget>
  <customwidget><class>TResultLabel</class><extends>QLabel</extends></customwidget>
 </customwidgets>
 <tabstops>
  <tabstop>Edit1</tabstop>
  <tabstop>RadioGroup1Item0</tabstop>
  <tabstop>RadioGroup1Item1</tabstop>
  <tabstop>Button1</tabstop>
 </tabstops>
 <connections>
  <connection><sender>Button1</sender><signal>clicked()</signal><receiver>Form9</receiver><slot>Button1Click()</slot></connection>
  <connection><sender>Go1</sender><signal>triggered()</signal><receiver>Form9</receiver><slot>Button1Click()</slot></connection>
 </connections>
</ui>
"""

FIXED = f"""<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>TSmall</class>
 <widget class="QWidget" name="Small">
  {rect(7, 8, 120, 90)}
  <property name="minimumSize"><size><width>120</width><height>90</height></size></property>
  <property name="maximumSize"><size><width>120</width><height>90</height></size></property>
  {palette("Window", GREEN)}
  <property name="font"><font><family>System</family><italic>true</italic></font></property>
  <property name="fontHeight" stdset="0"><number>-13</number></property>
  <widget class="QLabel" name="Label1">
   {rect(1, 1, 50, 16)}
   <property name="text"><string>x</string></property>
  </widget>
 </widget>
</ui>
"""


class DesignFileTest(unittest.TestCase):
    def read(self, text):
        with tempfile.NamedTemporaryFile("w", suffix=".ui", delete=False, encoding="utf-8") as f:
            f.write(text)
        self.addCleanup(os.unlink, f.name)
        return designfile.read_window(f.name)

    def test_main_window(self):
        w = self.read(MAIN)
        self.assertEqual((w.name, w.class_name, w.caption), ("Form9", "TForm9", "Nine"))
        self.assertEqual(w.screen_position, (30, 40))
        self.assertEqual(w.outer_size, (300, 200))
        self.assertEqual(w.client_size, (280, 150))
        self.assertFalse(w.fixed_size)
        self.assertEqual(w.background, (0, 0, 0))
        self.assertEqual(w.font, designfile.Font("MS Sans Serif", -11, False, False))
        self.assertEqual([c.name for c in w.components], ["Label3", "Edit1", "RadioGroup1", "p1win", "Button1"])
        # A status group is one stop, whichever item the file lists.
        self.assertEqual(w.tab_order, ("Edit1", "RadioGroup1", "Button1"))
        self.assertEqual(w.handlers, {"Button1": "Button1Click", "Go1": "Button1Click"})
        self.assertEqual(w.menu_bar, designfile.MenuBar(
            "MainMenu1", (designfile.Menu("File1", "File", (designfile.MenuItem("Go1", "Go", "Button1Click"),)),)))

    def test_components(self):
        w = self.read(MAIN)
        title = w.component("Label3")
        self.assertEqual((title.kind, title.qt_kind, title.geometry, title.text), ("QLabel", "QLabel", (1, 2, 3, 4), "Heading"))
        self.assertEqual(title.font, designfile.Font("Verdana", -21, True, False))
        self.assertEqual((title.colour, title.background, title.role), ((255, 0, 0), None, "title"))
        field = w.component("Edit1")
        self.assertEqual((field.sheet_row, field.sheet_field, field.colour), (1, "RatingText", None))
        self.assertEqual(field.font, w.font)
        box = w.component("p1win")
        self.assertEqual((box.kind, box.qt_kind), ("TResultLabel", "QLabel"))
        self.assertEqual(box.background, (0, 128, 0))
        self.assertEqual(box.alignment, frozenset({"AlignHCenter", "AlignTop"}))
        self.assertEqual(box.text, "")
        group = w.component("RadioGroup1")
        self.assertEqual((group.qt_kind, group.hint), ("QGroupBox", "Hint"))
        # Items draw with the group's font and colour.
        items = group.children
        self.assertEqual([(i.name, i.qt_kind, i.text, i.checked) for i in items],
                         [("RadioGroup1Item0", "QRadioButton", "A", True), ("RadioGroup1Item1", "QRadioButton", "B", False)])
        self.assertEqual(items[1].font, designfile.Font("MS Sans Serif", -11, True, False))
        self.assertEqual(items[1].colour, (255, 0, 0))
        self.assertEqual(w.component("RadioGroup1Item1"), items[1])
        with self.assertRaises(KeyError):
            w.component("Label99")

    def test_as_json(self):
        data = json.loads(designfile.as_json(self.read(MAIN)))
        self.assertEqual(data["client_size"], [280, 150])
        box = data["components"][3]
        self.assertEqual((box["name"], box["background"], box["alignment"]), ("p1win", [0, 128, 0], ["AlignHCenter", "AlignTop"]))
        self.assertEqual(data["components"][2]["children"][0]["font"]["bold"], True)
        self.assertEqual(data["menu_bar"]["menus"][0]["items"][0]["handler"], "Button1Click")

    def test_fixed_size_window(self):
        w = self.read(FIXED)
        self.assertTrue(w.fixed_size)
        self.assertIsNone(w.outer_size)
        self.assertEqual(w.client_size, (120, 90))
        self.assertEqual(w.screen_position, (7, 8))
        self.assertEqual(w.background, (0, 128, 0))
        self.assertEqual(w.component("Label1").font, designfile.Font("System", -13, False, True))
        self.assertIsNone(w.menu_bar)

    def test_faults(self):
        cases = {
            "an unknown role": MAIN.replace(">title<", ">subtitle<"),
            "an unknown sheet field": MAIN.replace(">WinText<", ">WinTexts<"),
            "a row beyond the sheet": MAIN.replace("<number>1</number>", "<number>5</number>", 1),
            "a component without geometry": MAIN.replace(rect(5, 100, 75, 25), ""),
            "a menu item without handler": MAIN.replace("<sender>Go1</sender>", "<sender>Go2</sender>"),
            "a main window without scroll area": MAIN.replace('class="QScrollArea"', 'class="QFrame"'),
        }
        for what, text in cases.items():
            with self.subTest(what), self.assertRaises(designfile.DesignError):
                self.read(text)

    def test_fonts(self):
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False, encoding="utf-8") as f:
            f.write('{"families": ["A", "B"], "substitute": "C", "outlineStandIns": {"A": ["A2"]}}')
        self.addCleanup(os.unlink, f.name)
        fonts = designfile.read_fonts(f.name)
        self.assertEqual((fonts.families, fonts.substitute, fonts.stand_ins), (("A", "B"), "C", {"A": ["A2"]}))


class MainIconTest(unittest.TestCase):
    # 2 x 2: red, see-through / yellow, black.
    ROWS = [[(255, 0, 0), None], [(255, 255, 0), (0, 0, 0)]]

    def test_scaled_repeats_pixels(self):
        self.assertEqual(mainicon.scaled(2, 2, self.ROWS, 4), [
            [(255, 0, 0), (255, 0, 0), None, None],
            [(255, 0, 0), (255, 0, 0), None, None],
            [(255, 255, 0), (255, 255, 0), (0, 0, 0), (0, 0, 0)],
            [(255, 255, 0), (255, 255, 0), (0, 0, 0), (0, 0, 0)],
        ])
        # Three from two: each new pixel takes the one its centre falls on.
        self.assertEqual([row[:] for row in mainicon.scaled(2, 2, self.ROWS, 3)][1],
                         [(255, 255, 0), (0, 0, 0), (0, 0, 0)])

    def test_xpm(self):
        with tempfile.NamedTemporaryFile("w", suffix=".xpm", delete=False, encoding="ascii") as f:
            f.write('static const char *x[] = {\n"2 2 3 1",\n"  c None",\n"r c #FF0000",\n"k c #000000",\n"r ",\n"kk"};\n')
        self.addCleanup(os.unlink, f.name)
        self.assertEqual(mainicon.read_xpm(f.name), (2, 2, [[(255, 0, 0), None], [(0, 0, 0), (0, 0, 0)]]))

    def test_ico_refuses_other_colours(self):
        rows = [[(0, 0, 0)] * 32 for _ in range(32)]
        self.assertEqual(len(mainicon.ico_bytes(32, 32, rows)), 6 + 16 + 40 + 64 + 512 + 128)
        rows[3][4] = (1, 2, 3)
        with self.assertRaises(mainicon.IconError):
            mainicon.ico_bytes(32, 32, rows)

    def test_program_icon_keeps_its_drawn_image_first(self):
        # The 32 x 32 image as the one-image icon holds it, byte for byte;
        # then each size drawn from it, the PNG one decodable to its size.
        rows = [[(0, 0, 0) if (x + y) % 3 else None for x in range(32)] for y in range(32)]
        alone = mainicon.ico_bytes(32, 32, rows)
        ico = mainicon.ico_bytes(32, 32, rows, sizes=mainicon.ICO_SIZES)
        self.assertEqual(struct.unpack_from("<HHH", ico, 0), (0, 1, 4))
        entries = [struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i) for i in range(4)]
        self.assertEqual(entries[0], struct.unpack_from("<BBBBHHII", alone, 6)[:7] + (6 + 16 * 4,))
        self.assertEqual(ico[entries[0][7]:entries[0][7] + entries[0][6]], alone[22:])
        for (width, height, colours, _, planes, bits, size, offset), want in zip(entries, (32, 16, 48, 256)):
            image = ico[offset:offset + size]
            if want == 256:
                self.assertEqual((width, height, bits, image[:8]), (0, 0, 32, b"\x89PNG\r\n\x1a\n"))
                self.assertEqual(struct.unpack_from(">II", image, 16), (256, 256))
            else:
                self.assertEqual((width, height, colours, planes, bits), (want, want, 16, 1, 4))
                self.assertEqual(struct.unpack_from("<Iii", image, 0), (40, want, 2 * want))
                # Colour rows and mask rows, each padded to four bytes.
                self.assertEqual(size, 40 + 64 + want * (((want + 1) // 2 + 3) & ~3) + want * (((want + 7) // 8 + 3) & ~3))
            self.assertEqual(offset + size, len(ico) if want == 256 else entries[(32, 16, 48, 256).index(want) + 1][7])


if __name__ == "__main__":
    unittest.main()
