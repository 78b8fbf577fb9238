// Paints over a few words on the given pages and writes other words there.
var src = scriptArgs[0], out = scriptArgs[1];
var doc = new PDFDocument(src);
for (var k = 2; k < scriptArgs.length; ++k) {
  var page = doc.findPage(parseInt(scriptArgs[k]) - 1);
  var res = page.get("Resources");
  var fonts = res.get("Font");
  if (!fonts || fonts.isNull()) { fonts = doc.newDictionary(); res.put("Font", fonts); }
  fonts.put("QvChg", doc.addSimpleFont(new Font("Helvetica"), "Latin"));
  var box = page.get("MediaBox");
  var x = box.get(0) + 120, y = box.get(3) - 260;
  var extra = doc.addStream("q 1 1 1 rg " + x + " " + (y - 4) + " 150 16 re f 0 0 0 rg BT /QvChg 11 Tf " + (x + 2) + " " + y + " Td (some words changed) Tj ET Q", null);
  var contents = page.get("Contents");
  if (contents.isArray()) contents.push(extra);
  else { var arr = doc.newArray(); arr.push(contents); arr.push(extra); page.put("Contents", arr); }
}
doc.save(out, "compress");
