# mutate_events.py SEEDS_DIR OUT_DIR COUNT RANDOM_SEED [soft]
# Writes COUNT mutated copies of the events files in SEEDS_DIR, most of the changes
# made near orders: tokens put in, bytes changed or cut, attribute values and names
# replaced, lines doubled or dropped, files cut short. "soft" keeps to changes that
# mostly leave the file well formed.
import random, os, sys, re
seeds_dir, out_dir = sys.argv[1], sys.argv[2]
n = int(sys.argv[3])
random.seed(int(sys.argv[4]))
soft = len(sys.argv) > 5
seeds = [open(os.path.join(seeds_dir, f), 'rb').read() for f in sorted(os.listdir(seeds_dir))]
tokens = [b"<!-- c -->", b"<![CDATA[x]]>", b"<![CDATA[ ]]>", b"<?pi data?>", b"&amp;", b"&#160;", b"&#32;", b"&#9;", b"&foo;", b"x", b" ", b"\n", b"\t",
          b"<Program Type=\"turn_accelerate\"/>", b"<Program/>", b"<Foo/>", b"<Program Type=\"turn_accelerate\"><X/></Program>", b"</Program>", b"<Program>", b"</Event>",
          b"<Event Flags=\"Player\" Type=\"Program\">", b"<Date Y=\"1905\" M=\"5\" D=\"21\" h=\"1\" m=\"2\">", b"</Date>", b"<Object Name=\"Mikasa\">", b"</Object>",
          b" Flags=\"Player\"", b" Flags=\"SavedUser\"", b" Type=\"Program\"", b" Type=\"State\"", b" X=\"E 130D 3M 36S\"", b" Y=\"N 34D 29M 42S\"", b" X=\"Q 1D\"", b" Y=\"N 1\"",
          b" Course=\"12\"", b" Speed=\"-3\"", b" TurnRadius=\"0.5\"", b" AbsA=\"0\"", b" NewSpeed=\"-0\"", b" TurnAngle=\"1e-400\"", b"\xc2\xa0", b"\xe3\x81\x82", b"\xff", b"\x01",
          b"<!DOCTYPE Events [<!ENTITY e \"5\">]>", b"&e;", b" Type=\"TURN_ACCELERATE\"", b" Type=\"turn_\xc5\xbfimultaneous\"", b" Type=\"Turn_In_Succession\"", b" Type=\"turn_x\""]
values = [b"0", b"-0", b"0.0", b"0.000000000000e+00", b"-0.000000000000e+00", b"1e-400", b"1e400", b"nan", b"inf", b"-inf", b"+1", b" 1", b"1 ", b"1.", b".5", b"1e", b"1e+", b"abc", b"",
          b"1,5", b"\xd9\xa3", b"12345678901234567890123456789012345678901", b"0x10", b"1E5", b"1.5e-3", b"-2.000000000000e+01", b"00012", b"1&#46;5", b"1&amp;", b"E 1D", b"W 130D 3M 36S", b"S 1D 2M", b"E1D", b"N 91D",
          b"turn_accelerate", b"TURN_IN_SUCCESSION", b"turn_simultaneous", b"Player", b"SavedUser", b"xPlayerx", b"Program", b"State", b"program"]
attrs = [b"TurnAngle", b"NewSpeed", b"AbsA", b"TurnRadius", b"X", b"Y", b"Course", b"Speed", b"Type", b"Flags", b"Name", b"s", b"ms", b"h"]
def mutate(d):
    k = random.choice([3, 4, 6, 10, 11, 0]) if soft else random.randrange(12)
    # prefer spots near Program events
    spots = [m.start() for m in re.finditer(rb'<Event|<Program|Type="Program"', d)]
    pos = random.choice(spots) + random.randrange(-10, 120) if spots and random.random() < 0.8 else random.randrange(len(d) + 1)
    pos = max(0, min(len(d), pos))
    if k == 0: return d[:pos] + random.choice(tokens) + d[pos:]
    if k == 1: return d[:pos] + d[pos + random.randrange(1, 30):]
    if k == 2 and pos < len(d): return d[:pos] + bytes([random.randrange(256)]) + d[pos + 1:]
    if k in (3, 4, 5, 6):
        ms = list(re.finditer(rb'(\w+)="([^"]*)"', d))
        if ms:
            m = random.choice(ms)
            if k == 6: return d[:m.start()] + random.choice(attrs) + b'="' + random.choice(values) + b'"' + d[m.end():]
            if k == 5: return d[:m.start()] + d[m.end():]
            return d[:m.start(2)] + random.choice(values) + d[m.end(2):]
    if k == 7:
        ls = d.split(b'\n'); i = random.randrange(len(ls)); ls.insert(i, ls[random.randrange(len(ls))]); return b'\n'.join(ls)
    if k == 8:
        ls = d.split(b'\n'); del ls[random.randrange(len(ls))]; return b'\n'.join(ls)
    if k == 9: return d[:random.randrange(len(d) + 1)]
    if k == 10:
        ms = list(re.finditer(rb'<Program [^>]*?/>', d))
        if ms:
            m = random.choice(ms)
            body = random.choice([b'<!--c-->', b'x', b' ', b'<![CDATA[]]>', b'<T0 Y="1"/>', b'&#160;', b'\n  '])
            return d[:m.end() - 2] + b'>' + body + b'</Program>' + d[m.end():]
    if k == 11:
        ms = list(re.finditer(rb'<Event [^>]*>', d))
        if ms:
            m = random.choice(ms)
            return d[:m.end()] + random.choice(tokens) + d[m.end():]
    return d[:pos] + random.choice(tokens) + d[pos:]
os.makedirs(out_dir, exist_ok=True)
for i in range(n):
    d = random.choice(seeds)
    for _ in range(random.choice([1, 1, 1, 2, 3, 5])):
        d = mutate(d)
    open(os.path.join(out_dir, 'm%05d.xml' % i), 'wb').write(d)
