// Every page of a document moved by 0.3 pt: each object of it lands elsewhere, so the
// check finds no band alike. move_pages.js in.pdf out.pdf
var doc = new PDFDocument(scriptArgs[0]);
var n = doc.countPages();
for (var i = 0; i < n; i++) {
    var page = doc.findPage(i);
    var contents = page.get("Contents");
    var all = doc.newArray();
    all.push(doc.addStream("q 1 0 0 1 0.3 0 cm\n", null));
    if (contents.isArray()) {
        for (var k = 0; k < contents.length; k++)
            all.push(contents.get(k));
    } else {
        all.push(contents);
    }
    all.push(doc.addStream("\nQ\n", null));
    page.put("Contents", all);
}
doc.save(scriptArgs[1], "compress");
