<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="002" tilewidth="32" tileheight="15" tilecount="139" columns="0">
 <tileoffset x="0" y="-1"/>
 <tile id="0">
  <image width="32" height="15" source="002/000.png"/>
 </tile>
 <tile id="1">
  <image width="32" height="15" source="002/001.png"/>
 </tile>
 <tile id="2">
  <image width="32" height="15" source="002/002.png"/>
 </tile>
 <tile id="3">
  <image width="32" height="15" source="002/003.png"/>
 </tile>
 <tile id="4">
  <image width="32" height="15" source="002/004.png"/>
 </tile>
 <tile id="5">
  <image width="32" height="15" source="002/005.png"/>
 </tile>
 <tile id="6">
  <image width="32" height="15" source="002/006.png"/>
 </tile>
 <tile id="7">
  <image width="32" height="15" source="002/007.png"/>
 </tile>
 <tile id="8">
  <image width="32" height="15" source="002/008.png"/>
 </tile>
 <tile id="9">
  <image width="32" height="15" source="002/009.png"/>
 </tile>
 <tile id="10">
  <image width="32" height="15" source="002/010.png"/>
 </tile>
 <tile id="11">
  <image width="32" height="15" source="002/011.png"/>
 </tile>
 <tile id="12">
  <image width="32" height="15" source="002/012.png"/>
 </tile>
 <tile id="13">
  <image width="32" height="15" source="002/013.png"/>
 </tile>
 <tile id="14">
  <image width="32" height="15" source="002/014.png"/>
 </tile>
 <tile id="15">
  <image width="32" height="15" source="002/015.png"/>
 </tile>
 <tile id="16">
  <image width="32" height="15" source="002/016.png"/>
 </tile>
 <tile id="17">
  <image width="32" height="15" source="002/017.png"/>
 </tile>
 <tile id="18">
  <image width="32" height="15" source="002/018.png"/>
 </tile>
 <tile id="19">
  <image width="32" height="15" source="002/019.png"/>
 </tile>
 <tile id="20">
  <image width="32" height="15" source="002/020.png"/>
 </tile>
 <tile id="21">
  <image width="32" height="15" source="002/021.png"/>
 </tile>
 <tile id="22">
  <image width="32" height="15" source="002/022.png"/>
 </tile>
 <tile id="23">
  <image width="32" height="15" source="002/023.png"/>
 </tile>
 <tile id="24">
  <image width="32" height="15" source="002/024.png"/>
 </tile>
 <tile id="25">
  <image width="32" height="15" source="002/025.png"/>
 </tile>
 <tile id="26">
  <image width="32" height="15" source="002/026.png"/>
 </tile>
 <tile id="27">
  <image width="32" height="15" source="002/027.png"/>
 </tile>
 <tile id="28">
  <image width="32" height="15" source="002/028.png"/>
 </tile>
 <tile id="29">
  <image width="32" height="15" source="002/029.png"/>
 </tile>
 <tile id="30">
  <image width="32" height="15" source="002/030.png"/>
 </tile>
 <tile id="31">
  <image width="32" height="15" source="002/031.png"/>
 </tile>
 <tile id="32">
  <image width="32" height="15" source="002/032.png"/>
 </tile>
 <tile id="33">
  <image width="32" height="15" source="002/033.png"/>
 </tile>
 <tile id="34">
  <image width="32" height="15" source="002/034.png"/>
 </tile>
 <tile id="35">
  <image width="32" height="15" source="002/035.png"/>
 </tile>
 <tile id="36">
  <image width="32" height="15" source="002/036.png"/>
 </tile>
 <tile id="37">
  <image width="32" height="15" source="002/037.png"/>
 </tile>
 <tile id="38">
  <image width="32" height="15" source="002/038.png"/>
 </tile>
 <tile id="39">
  <image width="32" height="15" source="002/039.png"/>
 </tile>
 <tile id="40">
  <image width="32" height="15" source="002/040.png"/>
 </tile>
 <tile id="41">
  <image width="32" height="15" source="002/041.png"/>
 </tile>
 <tile id="42">
  <image width="32" height="15" source="002/042.png"/>
 </tile>
 <tile id="43">
  <image width="32" height="15" source="002/043.png"/>
 </tile>
 <tile id="44">
  <image width="32" height="15" source="002/044.png"/>
 </tile>
 <tile id="45">
  <image width="32" height="15" source="002/045.png"/>
 </tile>
 <tile id="46">
  <image width="32" height="15" source="002/046.png"/>
 </tile>
 <tile id="47">
  <image width="32" height="15" source="002/047.png"/>
 </tile>
 <tile id="48">
  <image width="32" height="15" source="002/048.png"/>
 </tile>
 <tile id="49">
  <image width="32" height="15" source="002/049.png"/>
 </tile>
 <tile id="50">
  <image width="32" height="15" source="002/050.png"/>
 </tile>
 <tile id="51">
  <image width="32" height="15" source="002/051.png"/>
 </tile>
 <tile id="52">
  <image width="32" height="15" source="002/052.png"/>
 </tile>
 <tile id="53">
  <image width="32" height="15" source="002/053.png"/>
 </tile>
 <tile id="54">
  <image width="32" height="15" source="002/054.png"/>
 </tile>
 <tile id="55">
  <image width="32" height="15" source="002/055.png"/>
 </tile>
 <tile id="56">
  <image width="32" height="15" source="002/056.png"/>
 </tile>
 <tile id="57">
  <image width="32" height="15" source="002/057.png"/>
 </tile>
 <tile id="58">
  <image width="32" height="15" source="002/058.png"/>
 </tile>
 <tile id="59">
  <image width="32" height="15" source="002/059.png"/>
 </tile>
 <tile id="60">
  <image width="32" height="15" source="002/060.png"/>
 </tile>
 <tile id="61">
  <image width="32" height="15" source="002/061.png"/>
 </tile>
 <tile id="62">
  <image width="32" height="15" source="002/062.png"/>
 </tile>
 <tile id="63">
  <image width="32" height="15" source="002/063.png"/>
 </tile>
 <tile id="64">
  <image width="32" height="15" source="002/064.png"/>
 </tile>
 <tile id="65">
  <image width="32" height="15" source="002/065.png"/>
 </tile>
 <tile id="66">
  <image width="32" height="15" source="002/066.png"/>
 </tile>
 <tile id="67">
  <image width="32" height="15" source="002/067.png"/>
 </tile>
 <tile id="68">
  <image width="32" height="15" source="002/068.png"/>
 </tile>
 <tile id="69">
  <image width="32" height="15" source="002/069.png"/>
 </tile>
 <tile id="70">
  <image width="32" height="15" source="002/070.png"/>
 </tile>
 <tile id="71">
  <image width="32" height="15" source="002/071.png"/>
 </tile>
 <tile id="72">
  <image width="32" height="15" source="002/072.png"/>
 </tile>
 <tile id="73">
  <image width="32" height="15" source="002/073.png"/>
 </tile>
 <tile id="74">
  <image width="32" height="15" source="002/074.png"/>
 </tile>
 <tile id="75">
  <image width="32" height="15" source="002/075.png"/>
 </tile>
 <tile id="76">
  <image width="32" height="15" source="002/076.png"/>
 </tile>
 <tile id="77">
  <image width="32" height="15" source="002/077.png"/>
 </tile>
 <tile id="78">
  <image width="32" height="15" source="002/078.png"/>
 </tile>
 <tile id="79">
  <image width="32" height="15" source="002/079.png"/>
 </tile>
 <tile id="80">
  <image width="32" height="15" source="002/080.png"/>
 </tile>
 <tile id="81">
  <image width="32" height="15" source="002/081.png"/>
 </tile>
 <tile id="82">
  <image width="32" height="15" source="002/082.png"/>
 </tile>
 <tile id="83">
  <image width="32" height="15" source="002/083.png"/>
 </tile>
 <tile id="84">
  <image width="32" height="15" source="002/084.png"/>
 </tile>
 <tile id="85">
  <image width="32" height="15" source="002/085.png"/>
 </tile>
 <tile id="86">
  <image width="32" height="15" source="002/086.png"/>
 </tile>
 <tile id="87">
  <image width="32" height="15" source="002/087.png"/>
 </tile>
 <tile id="88">
  <image width="32" height="15" source="002/088.png"/>
 </tile>
 <tile id="89">
  <image width="32" height="15" source="002/089.png"/>
 </tile>
 <tile id="90">
  <image width="32" height="15" source="002/090.png"/>
 </tile>
 <tile id="91">
  <image width="32" height="15" source="002/091.png"/>
 </tile>
 <tile id="92">
  <image width="32" height="15" source="002/092.png"/>
 </tile>
 <tile id="93">
  <image width="32" height="15" source="002/093.png"/>
 </tile>
 <tile id="94">
  <image width="32" height="15" source="002/094.png"/>
 </tile>
 <tile id="95">
  <image width="32" height="15" source="002/095.png"/>
 </tile>
 <tile id="96">
  <image width="32" height="15" source="002/096.png"/>
 </tile>
 <tile id="97">
  <image width="32" height="15" source="002/097.png"/>
 </tile>
 <tile id="98">
  <image width="32" height="15" source="002/098.png"/>
 </tile>
 <tile id="99">
  <image width="32" height="15" source="002/099.png"/>
 </tile>
 <tile id="100">
  <image width="32" height="15" source="002/100.png"/>
 </tile>
 <tile id="101">
  <image width="32" height="15" source="002/101.png"/>
 </tile>
 <tile id="102">
  <image width="32" height="15" source="002/102.png"/>
 </tile>
 <tile id="103">
  <image width="32" height="15" source="002/103.png"/>
 </tile>
 <tile id="104">
  <image width="32" height="15" source="002/104.png"/>
 </tile>
 <tile id="105">
  <image width="32" height="15" source="002/105.png"/>
 </tile>
 <tile id="106">
  <image width="32" height="15" source="002/106.png"/>
 </tile>
 <tile id="107">
  <image width="32" height="15" source="002/107.png"/>
 </tile>
 <tile id="108">
  <image width="32" height="15" source="002/108.png"/>
 </tile>
 <tile id="109">
  <image width="32" height="15" source="002/109.png"/>
 </tile>
 <tile id="110">
  <image width="32" height="15" source="002/110.png"/>
 </tile>
 <tile id="111">
  <image width="32" height="15" source="002/111.png"/>
 </tile>
 <tile id="112">
  <image width="32" height="15" source="002/112.png"/>
 </tile>
 <tile id="113">
  <image width="32" height="15" source="002/113.png"/>
 </tile>
 <tile id="114">
  <image width="32" height="15" source="002/114.png"/>
 </tile>
 <tile id="115">
  <image width="32" height="15" source="002/115.png"/>
 </tile>
 <tile id="116">
  <image width="32" height="15" source="002/116.png"/>
 </tile>
 <tile id="117">
  <image width="32" height="15" source="002/117.png"/>
 </tile>
 <tile id="118">
  <image width="32" height="15" source="002/118.png"/>
 </tile>
 <tile id="119">
  <image width="32" height="15" source="002/119.png"/>
 </tile>
 <tile id="120">
  <image width="32" height="15" source="002/120.png"/>
 </tile>
 <tile id="121">
  <image width="32" height="15" source="002/121.png"/>
 </tile>
 <tile id="122">
  <image width="32" height="15" source="002/122.png"/>
 </tile>
 <tile id="123">
  <image width="32" height="15" source="002/123.png"/>
 </tile>
 <tile id="124">
  <image width="32" height="15" source="002/124.png"/>
 </tile>
 <tile id="125">
  <image width="32" height="15" source="002/125.png"/>
 </tile>
 <tile id="126">
  <image width="32" height="15" source="002/126.png"/>
 </tile>
 <tile id="127">
  <image width="32" height="15" source="002/127.png"/>
 </tile>
 <tile id="128">
  <image width="32" height="15" source="002/128.png"/>
 </tile>
 <tile id="129">
  <image width="32" height="15" source="002/129.png"/>
 </tile>
 <tile id="130">
  <image width="32" height="15" source="002/130.png"/>
 </tile>
 <tile id="131">
  <image width="32" height="15" source="002/131.png"/>
 </tile>
 <tile id="132">
  <image width="32" height="15" source="002/132.png"/>
 </tile>
 <tile id="133">
  <image width="32" height="15" source="002/133.png"/>
 </tile>
 <tile id="134">
  <image width="32" height="15" source="002/134.png"/>
 </tile>
 <tile id="135">
  <image width="32" height="15" source="002/135.png"/>
 </tile>
 <tile id="136">
  <image width="32" height="15" source="002/136.png"/>
 </tile>
 <tile id="137">
  <image width="32" height="15" source="002/137.png"/>
 </tile>
 <tile id="138">
  <image width="32" height="15" source="002/138.png"/>
 </tile>
</tileset>
