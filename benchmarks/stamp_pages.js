// Gives every page its number at a place of its own, one of six pictures and a little
// vector art, so that no two pages draw alike and pages hold text, art and images.
// Usage: mutool run stamp_pages.js IN OUT FOLDER (FOLDER holds photo0.ppm .. photo5.ppm)
var src = scriptArgs[0], out = scriptArgs[1], pics = scriptArgs[2];
var doc = new PDFDocument(src);
var n = doc.countPages();
var images = [];
for (var k = 0; k < 6; ++k) images.push(doc.addImage(new Image(pics + "/photo" + k + ".ppm")));
for (var i = 0; i < n; ++i) {
  var page = doc.findPage(i);
  var res = page.get("Resources");
  var fonts = res.get("Font");
  if (!fonts || fonts.isNull()) { fonts = doc.newDictionary(); res.put("Font", fonts); }
  fonts.put("QvNum", doc.addSimpleFont(new Font("Helvetica"), "Latin"));
  var xobj = res.get("XObject");
  if (!xobj || xobj.isNull()) { xobj = doc.newDictionary(); res.put("XObject", xobj); }
  xobj.put("QvPic", images[i % 6]);
  var box = page.get("MediaBox");
  var x = box.get(0) + 40 + (i * 37) % 400, y = box.get(1) + 20 + (i * 11) % 30;
  var px = box.get(0) + 330 + (i * 13) % 60, py = box.get(1) + 520 + (i * 7) % 80;
  var s = "q 0 0 0.6 rg BT /QvNum 9 Tf " + x + " " + y + " Td (page " + (i + 1) + " of " + n + ") Tj ET Q\n";
  s += "q 160 0 0 110 " + px + " " + py + " cm /QvPic Do Q\n";
  s += "q 1.5 w " + (0.2 + (i % 5) * 0.15) + " 0.3 0.5 RG " + (px - 20) + " " + (py - 30) + " m " +
       (px + 40) + " " + (py + 140) + " " + (px + 120) + " " + (py - 80) + " " + (px + 190) + " " + (py + 60) + " c S\n";
  s += "0.9 " + (0.5 + (i % 4) * 0.1) + " 0.2 rg " + (px + 170) + " " + (py + 115) + " 20 20 re f Q\n";
  var extra = doc.addStream(s, null);
  var contents = page.get("Contents");
  if (contents.isArray()) contents.push(extra);
  else { var arr = doc.newArray(); arr.push(contents); arr.push(extra); page.put("Contents", arr); }
}
doc.save(out, "compress");
