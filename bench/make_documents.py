#!/usr/bin/python3
"""Documents for bench/documents.sh, written with the standard library alone.

  make_documents.py docx TEXT OUT        a .docx whose paragraphs are TEXT's lines (UTF-8)
  make_documents.py paragraph OUT SIZE   a .docx of one paragraph of SIZE bytes of text
  make_documents.py mixed DIR COUNT      COUNT small documents of every kind the steps read
"""
import os
import sys
import zipfile
from xml.sax.saxutils import escape

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'


def docx_from_lines(text_path, out):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        with z.open("word/document.xml", "w", force_zip64=True) as part:
            part.write(f"<w:document {W}><w:body>".encode())
            with open(text_path, encoding="utf-8", errors="replace") as lines:
                batch = []
                for line in lines:
                    line = line.rstrip("\r\n").replace("\0", "")
                    batch.append(f"<w:p><w:r><w:t xml:space=\"preserve\">{escape(line)}</w:t></w:r></w:p>")
                    if len(batch) == 4096:
                        part.write("".join(batch).encode())
                        batch = []
                part.write("".join(batch).encode())
            part.write(b"</w:body></w:document>")


def docx_one_paragraph(out, size):
    chunk = ("x" * 200 + " zhang.wei@example.com 13800138000 ") * 256
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        with z.open("word/document.xml", "w", force_zip64=True) as part:
            part.write(f"<w:document {W}><w:body><w:p><w:r><w:t>".encode())
            left = size
            while left > 0:
                piece = chunk[: min(left, len(chunk))]
                part.write(piece.encode())
                left -= len(piece)
            part.write(b"</w:t></w:r></w:p></w:body></w:document>")


def mixed(folder, count):
    os.makedirs(folder, exist_ok=True)
    lines = [f"客户{i} user{i}@example.com 1380013{i % 10000:04d}" for i in range(200)]
    body = "".join(f"<w:p><w:r><w:t>{escape(l)}</w:t></w:r></w:p>" for l in lines)
    for i in range(count):
        kind = i % 5
        path = os.path.join(folder, f"doc{i}")
        if kind == 0:
            with zipfile.ZipFile(path + ".docx", "w", zipfile.ZIP_DEFLATED) as z:
                z.writestr("word/document.xml", f"<w:document {W}><w:body>{body}</w:body></w:document>")
        elif kind == 1:
            with zipfile.ZipFile(path + ".pptx", "w", zipfile.ZIP_DEFLATED) as z:
                z.writestr("ppt/presentation.xml", "<p/>")
                for s in range(10):
                    text = "".join(f"<a:p><a:r><a:t>{escape(l)}</a:t></a:r></a:p>" for l in lines[s * 20:(s + 1) * 20])
                    z.writestr(f"ppt/slides/slide{s + 1}.xml", f'<p:sld xmlns:p="p" xmlns:a="a">{text}</p:sld>')
        elif kind == 2:
            with zipfile.ZipFile(path + ".odt", "w", zipfile.ZIP_DEFLATED) as z:
                z.writestr("mimetype", "application/vnd.oasis.opendocument.text", zipfile.ZIP_STORED)
                text = "".join(f"<text:p>{escape(l)}</text:p>" for l in lines)
                z.writestr("content.xml", f'<o:document-content xmlns:o="o" xmlns:text="t">{text}</o:document-content>')
        elif kind == 3:
            with open(path + ".txt", "wb") as f:
                f.write(b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le"))
        else:
            with open(path + ".txt", "w", encoding="utf-8") as f:
                f.write("\n".join(lines))


if __name__ == "__main__":
    what = sys.argv[1]
    if what == "docx":
        docx_from_lines(sys.argv[2], sys.argv[3])
    elif what == "paragraph":
        docx_one_paragraph(sys.argv[2], int(sys.argv[3]))
    elif what == "mixed":
        mixed(sys.argv[2], int(sys.argv[3]))
    else:
        sys.exit(__doc__)
